// A named pipe, and a watch on it: whoever opens it for reading would wait
// for a writer, so the watch keeps offering one and notes when it was taken.
// The reader then meets the end of an empty file instead of hanging the test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace keylark::testing {

class WatchedPipe {
 public:
  explicit WatchedPipe(std::filesystem::path path) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0644), 0);
    watch_ = std::jthread([this](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  bool Opened() const { return opened_; }

 private:
  std::filesystem::path path_;
  std::atomic<bool> opened_{false};
  std::jthread watch_;
};

}  // namespace keylark::testing

#!/usr/bin/env python3
"""Writes src/guidance/RUZOZADE.TXT from the section texts below (--check: only compares).

Each shown line becomes one item carrying four leading characters that the
viewer never shows; lines with commas are quoted so that they stay whole.
"""
import pathlib
import sys

SECTIONS = {
2: """R.A. CANADA STYLE TEST - 12 words per minute
This test follows the format of the Canadian amateur radio Morse examination.
You will hear 36 random groups of five characters: letters, figures, the marks
? , . / - and prosigns (type a prosign's QuickKey, for example + for [AR]).
The speed is fixed at 12 words per minute. Type everything as it comes.
Your copy is scored position by position: for a character you missed type
any other, or all after it counts wrong until an extra one brings it back.
When the sending ends, press ENTER. You may then edit your copy before it is
saved and scored.""",
4: """GETTING STARTED - THE FIRST HOUR
1. Open Setup and choose a comfortable tone (500 to 800 cps suits most ears).
2. Keep the speed at 20 to 30 words per minute even as a beginner: learn
   the SOUND of each character at full speed; in practice the next one waits.
3. Begin with Practice > Groups: set 1 (all dits) and set 2 (all dahs).
4. When you score 90 % on a set, add the next one.
5. Use Type and listen to hear any letter or message you type.
Help is always on the Help menu: Learning has suggestions for the weeks ahead.""",
5: """Do you want to change the speed, tone or display for this session?
Press Y to open the temporary setup (the settings file is not changed),
or any other key to go on (ESC here leaves a random group test).""",
6: """Choose one or more character sets by their numbers, then press ENTER.
A set chosen twice is sent twice as often. Set 9 is your own: press 9 (or E
to change it) and type the characters you want to work on.
Prosigns are written in brackets: [AR] [AS] [BT] [ERR] [SK] [SOS] [KA] [KN].
ESC returns to the menu.""",
8: """Type each line and press ENTER; ENTER on an empty line ends the group.
Lines are joined as typed: end a line with a blank to start a new word.
Prosigns go in brackets, for example [AR]. The group is kept in GROUP.DAT.""",
11: """HOW TO COPY: single characters are sent one by one. Type what you heard.
Right: it is written in the copy area and the next one follows.
Wrong: a low tone sounds and the character is sent again.
BACKSPACE asks for a repeat; a blank is answered with the SPACEBAR.
ESC stops and shows your score. QuickKeys (below) stand for the prosigns.
Groups of 2 or more are sent whole: then type the group and press ENTER.""",
12: """Choose the group length: 1 to 9 characters.
ENTER (or 1) sends single characters for copying one at a time.
With longer groups you hear a whole group, then type it and see it marked.""",
13: """Type the group you heard, then press ENTER.
BACKSPACE or ENTER before you type repeats the group.
ESC skips the answer; ESC again, after the score, goes back to the sets.""",
14: """Type the group you heard without the spaces, then ENTER.
BACKSPACE or ENTER before you type repeats the group.
ESC skips the answer; ESC again, after the score, goes back to the sets.""",
15: """EXAMS AND TESTS
Tests > Random sends random five-character groups from the sets you choose;
Tests > Long Blocks sends blocks of letters and of figures, each scored apart;
Tests > R. A. Canada is the 12 words per minute amateur examination format;
Tests > File sends the text of a practice file as an examination.
Before each test you may change the setup, then Auto Speed offers to stretch
or shrink the timing so that the test lasts about as long as the speed says.
Press ENTER twice to start. Type all the time the code is sent. When it ends,
press ENTER: you may then edit your copy and save it as a result file (.MRR).
The review shows what was sent above what you typed, errors highlighted:
R shows the score and P prints the result.
EXAMINERS: enrol under Examiner > New Password. Examiner > Secure system keeps
a candidate in the test: finishing the answers needs the password that secured
it. Files > Exam Files shows a result file once the examiner named in it gives
his or her password, and any result file without one while secured.""",
17: """The calibration makes a three-minute test last three minutes on this computer.
With 180 here, time a Random test of three minutes (3 groups for each WPM,
Auto Speed declined) and enter the seconds it took (100 to 300).
The default of 180 seconds is right for nearly every computer.""",
18: """GENERAL
KEYLARK teaches Morse code by sound. It sends text as Morse code on the sound
card at the speed and tone you set, and checks what you copy.
Everything is reached from the menu bar on the second row:
  Files      practice files: list, type, view, edit, print, practise, listen
  Practice   random groups, type and listen, plain language from files
  Tests      timed tests and exams, saved as result files
  Examiner   examiner passwords and the system lock
  Setup      speed, tone, code display, colours and calibration
  Help       these pages
  Quit       leave the program
Move with the arrow keys and press ENTER, or press the highlighted letter.
ESC takes you one step back, except on the setup screen (accept its last
line), once a test is sent or while it is secured, and at a password prompt.""",
19: """THE SCREEN
Row 1 shows the name of the program and the menu bar lies beneath it.
The two bottom rows are the hint line: it lists the keys that act now.
Messages that wait for a key appear on the bottom row.
With Video ON in Setup the code is drawn as bars while it sounds: a short bar
for each dit and a long bar for each dah.
All files are kept in the folder KEYLARK was started in (or given with -C):
  MORSE.DTA   your settings           GROUP.DAT  your last typed group
  *.MOR       practice texts          *.MRR      saved test results""",
20: """PROSIGNS AND QUICKKEYS
Procedure signs are sent as one character without gaps. Type them in square
brackets or use the QuickKey instead (in a test's copy, only the QuickKey):
  [AR] +    [AS] $    [BT] =    [SOS] *
  [ERR] !   [SK] _    [KA] %    [KN] (
The double quotation mark is sent as its own Morse character.
A character the table does not know is shown with a request to retype it.""",
21: """FILE SERVICE (1)
Practice files are plain text files named NAME.MOR, up to eight letters or
figures before the dot. The Files menu lists them, lets you type a new one,
view or edit one, print it, practise from it, listen to it or delete it.
Files > List shows practice files or (E) exam and test result files.
When you choose a file: choose with the arrow keys and ENTER, or press T and
type the name. ESC returns to the menu.""",
22: """FILE SERVICE (2)
Practice: the text is sent character by character for you to copy; you may
display it first. Listen: the text is sent without pause and shown as it goes;
hold down ESC to stop at the end of the next character.
Exam Files opens a result file once the examiner named in it gives his or her
password; while the system is secured it opens any result file without one.""",
23: """SETUP
Words Per Minute: type the speed (5 to 40): two digits, or one and ENTER.
Frequency: type the tone in cycles per second (300 to 999).
Video display: a key (not D, ENTER or an arrow) switches the code bars.
Colour: a key (not D, ENTER or an arrow) switches colour and black and white.
Calibrate: the seconds a three-minute test takes on this computer.
Press D on the speed or frequency line to hear a demonstration.
Move to the last line and press ENTER to keep the settings; D there
restores the defaults (30, 550, OFF, COL, 180). ESC does not leave here.""",
24: """TYPE AND LISTEN
Individually: each character you type is sent and written down. Let it sound
before you type the next: keys typed meanwhile are not all taken.
A prosign starts with [ : type its letters and the closing bracket (or ENTER).
In groups: type one or more lines; ENTER on an empty line ends the group.
The group is then played with a pause after each character for you to type it,
or continuously (C); ENTER plays it again as often as you like.
Your last group is kept in GROUP.DAT and offered again next time.""",
25: """LEARNING - SOME SUGGESTIONS (1)
Learn each character as a sound, never as dots and dashes to be counted.
Practise little and often: fifteen minutes twice a day beats two hours a week.
Start at a real speed (20 words per minute or more), copying one character at
a time: the next one waits for your answer, so take the time you need.
Take two or three new characters at a time, with those you already know.""",
26: """LEARNING - SOME SUGGESTIONS (2)
When you know all the characters, copy plain language: practice files with QSO
texts, news or books. Listen to whole words rather than letters.
Before an examination, take timed tests at a little above the required speed
and type something for every character, even a guess: a copy is scored by
position, so one left out puts the rest out of step.
Good luck, and see you on the air.""",
27: """PLAIN LANGUAGE
Files > Practice (or Practice > Plain language) sends the text of a practice
file one character at a time for you to copy, with a score at the end.
Files > Listen sends it continuously: copy it on paper, then compare.
Write your own files with Files > Type new: typical contacts (QSOs) with call
signs, reports and names make the best practice for the air.""",
28: """GROUP PRACTICE
Choose character sets by number, then the group length:
- Single characters: each is sent and you type it; wrong ones are repeated.
- Groups of 2 to 9: a whole group is sent, then you type it; your answer is
  shown under what was sent with the errors highlighted, with a score.
Insert Spaces sends each character as a word of its own: a good start.""",
29: """LONG BLOCK TEST
This test sends six long blocks of 100 random groups, letters and figures in
turn: blocks 1, 3 and 5 are letters, blocks 2, 4 and 6 are figures. Each block
of 600 characters is scored on its own so that you can see where your copy
weakened.
Before the test you may change the setup; Auto Speed can bring the length of
the test close to what the speed requires.""",
30: """NOTICE TO CANDIDATE - LONG BLOCK TEST
Type everything you hear for the whole test: letters and figures only.
Do not stop to correct mistakes; BACKSPACE works but costs time.
For a character you missed type any other: each block is scored by position.
Keep going through every change between letters and figures.
When the sending stops, finish typing and press ENTER.
You may then check your copy and save it for the examiner.""",
31: """NOTICE TO CANDIDATE
You will hear groups of characters in Morse code. Type each character as you
hear it. If you miss one, type any character in its place and go on: your
copy is compared position by position, so a character left out makes the rest
count wrong until an extra one brings it back in step.
BACKSPACE can be used but will show as a mark that is removed later.
ENTER starts a new line; it takes the place of a blank and counts one error.
When the sending stops, finish typing and press ENTER.
You may then edit your copy and save it for the examiner.
Once the test has started it cannot be interrupted.""",
32: """RANDOM GROUP CODE TEST
Random groups of five characters are sent from the character sets you choose.
You choose the number of groups; the test then runs to its end.
Your copy is compared position by position with what was sent, blanks too.""",
}

LAST = 33
ROWS = {2: 6, 4: 6, 5: 20, 6: 5, 8: 10, 11: 17, 12: 7, 13: 10, 14: 10, 15: 5, 17: 15, 18: 5,
        19: 5, 20: 6, 21: 5, 22: 5, 23: 5, 24: 6, 25: 5, 26: 5, 27: 5, 28: 5, 29: 6, 30: 6,
        31: 6, 32: 6}

# Where a screen puts something of its own below a section: the section must
# end above that row (otherwise it must end above the message rows, 23).
BELOW = {2: 15, 6: 11, 8: 13, 13: 17, 14: 17, 30: 21, 31: 21, 32: 15}


def item(line: str) -> str:
    text = "----" + line
    if "," in text or text.lstrip().startswith('"'):
        assert '"' not in line, line
        return '"' + text + '"'
    return text


def main() -> None:
    check = "--check" in sys.argv[1:]
    out = ["----KEYLARK help text. Sections start at a line of five plus signs and a number."]
    for key in range(1, LAST + 1):
        out.append("+++++" + str(key))
        if key in SECTIONS:
            lines = SECTIONS[key].split("\n")
            room = BELOW.get(key, 23) - ROWS[key]
            assert len(lines) <= room, (key, len(lines), room)
            if key in (13, 14):
                # The learner's answer starts at column 68 of the first row.
                assert len(lines[0]) <= 66, (key, lines[0])
            for line in lines:
                assert len(line) <= 78, (key, line)
                out.append(item(line))
    path = pathlib.Path(__file__).resolve().parent.parent / "src" / "guidance" / "RUZOZADE.TXT"
    data = ("\r\n".join(out) + "\r\n").encode("ascii")
    if check:
        if path.read_bytes() != data:
            sys.exit(f"{path} differs from what {__file__} makes: run it again")
        print("help text is up to date")
        return
    path.write_bytes(data)


if __name__ == "__main__":
    main()

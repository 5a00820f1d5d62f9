#pragma once

namespace filterdesign::detail {
// Lines from standard input for the read statements of the console: whole
// lines of any length, LF ending a line and a CR before it dropped, a line
// whose last character is Ctrl-Z (0x1A) taken as end of input.

// readConsoleCharacter's value at the end of the current line.
inline constexpr int endOfLine = -1;

// Starts a read statement on the console: writes out pending console output,
// ends an open console line when the line state is shared, and arranges
// that the first character wanted reads a new line.
void startConsoleRead();

// The next character of the statement's current line (reading a new line
// first when the statement has none), or endOfLine once at its end; the next
// call after endOfLine reads the following line. End of input and read
// failures are fatal READ(CON) reports.
int readConsoleCharacter();

// Ends the read statement: the rest of the current line is discarded (a
// statement that took no line consumes one) and the line state's lineOpen
// is cleared.
void finishConsoleRead();

// Takes the console input from another descriptor and forgets any buffered
// input (the programs read descriptor 0; tests feed their own).
void useConsoleInput(int handle);

}  // namespace filterdesign::detail

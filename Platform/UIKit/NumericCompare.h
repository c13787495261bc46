#pragma once

// Compares two strings the way the system compares version texts: runs of decimal digits are
// compared by their numeric value ("10.0" after "9.3", "7.01" equal to "7.1"), every other
// byte by its value, and a string that runs out first orders first. Answers -1, 0 or 1.
int CompareStringsNumerically(const char* a, const char* b);

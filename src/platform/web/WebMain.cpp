/*
 * An entry point that returns success at once and starts nothing.
 */
#include "shell/Program.h"
int main() { return 0; }

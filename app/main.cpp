/*
 * The program's entry point; all start-up and shutdown work happens in _Main.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return _Main(argc, argv); }

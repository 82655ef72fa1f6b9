#pragma once
// Start-up and the end of the program.

// Runs the program: plug-in set-up, file types, the application object, its About
// handler, the main window, the event loop, then the release. Returns the exit status.
int _Main(int argc, char** argv);

void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();

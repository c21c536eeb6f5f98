// The root console as the modules below the command system reach it: the sound frame runs its line
// there, the screen image registers its flip variables there.
//
//     if (CConsole* root = GetRootConsole())
//         root->ExecuteLine("Audio::PlayEffect( \"hit.wav\" );", false);
//
// The command system (tarn/tasks) installs the source during static initialisation: its basic console,
// made on first use. In a binary without it GetRootConsole answers null. The console is not the
// caller's.
#pragma once

namespace tarn
{

class CConsole;

using RootConsoleSource = CConsole* (*)();

// Null removes the source.
void SetRootConsoleSource(RootConsoleSource source);
CConsole* GetRootConsole();

} // namespace tarn

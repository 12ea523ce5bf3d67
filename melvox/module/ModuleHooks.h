// Start-up and shut-down steps that belong to the skinned controls: the
// time-code control's window class and the shared off-screen paint buffer.
// The module frame calls them at its fixed points; the controls fill them in.
#pragma once

// Start-up, before the resource module is loaded.
void fnModuleRegisterWindowClasses();
// Start-up, last step. A failure leaves drawing to cope without the buffer.
void fnModuleCreateDrawingObjects();
// Shut-down, last step.
void fnModuleFreeDrawingObjects();
// Shut-down while the process goes on, first step: the recorders that are
// left (each recorder thread keeps the module loaded while it runs).
void fnModuleEndThreads();

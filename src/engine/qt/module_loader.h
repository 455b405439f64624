// Finds a module the build puts beside the program (or in the folder FROTHLY_PLUGIN_DIR names, as
// tests run from their own folder) and resolves its export: the desktop front end, the browser,
// the camera and the embedded world's services come so.
#pragma once
#include <QString>

namespace engine {

// The address of `symbol` in the module file `file`; null when no folder has a module that loads,
// with `failure` set to what was wrong ("X is not in A nor in B", "X does not load (why)").
// A module once loaded stays loaded: what it made runs its code. It works before the Qt
// application exists, as the desktop module makes that application.
void* resolveModuleSymbol(const QString& file, const char* symbol, QString& failure);

}  // namespace engine

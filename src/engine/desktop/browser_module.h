// Private to the desktop front end: loads the browser module, which holds everything that needs
// Qt WebEngine, so a process pays for WebEngine only once it shows a web page.
#pragma once
#include <memory>
#include <string>

namespace engine {

class BrowserMaker;

// A maker from the module beside the program or, failing that, in the folder FROTHLY_PLUGIN_DIR
// names. Null when neither loads, with `error` set to one line naming the file and what to do.
std::unique_ptr<BrowserMaker> loadBrowserModule(std::string& error);

}  // namespace engine

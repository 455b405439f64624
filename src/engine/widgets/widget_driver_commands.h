// The driver's commands for widgets and the web view: pick a picker row, read and drive web pages.
#pragma once
#include "engine/forward.h"

namespace engine {

// pick        {"name", "column" (default 1), "row"}: selects a row, answers the wheel's values
// webViews    {}: every web view with its addresses and whether it is loading
// webNavigate {"url", "name"?}: the page moved to url (a link, a redirect)
// webLoad     {"ok" (default true), "url"?, "error"?, "name"?}: the page finished loading
// Without a name, the web commands act on the topmost visible web view.
void addWidgetDriverCommands(Driver& driver, Runtime& rt);

}  // namespace engine

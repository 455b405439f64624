// Declarations of the app's own types, for headers that only name them.
#pragma once

namespace app {

class Arranger;
class FacebookFlow;
class Form;
class Landing;
struct LoginEntries;

}  // namespace app

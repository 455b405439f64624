// Desktop key codes to phone key names.
#include "engine/desktop/key_names.h"

#include <Qt>
#include <map>

namespace engine {

// Letters, digits and function keys are worked out by offset, as Qt numbers each of those runs
// consecutively: Key_C is 2 past Key_A and gives "c", with or without Shift. Other keys go through
// the table. An empty result makes StageView::sendKey leave the key to QWidget.
std::string keyNameOf(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return std::string(1, char('a' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::string(1, char('0' + (qtKey - Qt::Key_0)));
    // Counts from one: Key_F5 is 4 past Key_F1, so 1 + 4 gives "f5".
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return "f" + std::to_string(1 + qtKey - Qt::Key_F1);
    // Built once, on the first key that needs it. Return and the keypad's Enter are separate Qt
    // codes that share one name.
    static const std::map<int, std::string> kNames = {
        {Qt::Key_Escape, "back"},
        {Qt::Key_Back, "back"},
        {Qt::Key_Menu, "menu"},
        {Qt::Key_Return, "enter"},
        {Qt::Key_Enter, "enter"},
        {Qt::Key_Space, "space"},
        {Qt::Key_Tab, "tab"},
        {Qt::Key_Backspace, "deleteBack"},
        {Qt::Key_Delete, "deleteForward"},
        {Qt::Key_Up, "up"},
        {Qt::Key_Down, "down"},
        {Qt::Key_Left, "left"},
        {Qt::Key_Right, "right"},
        {Qt::Key_Home, "home"},
        {Qt::Key_End, "end"},
        {Qt::Key_PageUp, "pageUp"},
        {Qt::Key_PageDown, "pageDown"},
        {Qt::Key_Insert, "insert"},
        {Qt::Key_VolumeUp, "volumeUp"},
        {Qt::Key_VolumeDown, "volumeDown"},
    };
    auto it = kNames.find(qtKey);
    return it == kNames.end() ? std::string() : it->second;
}

}  // namespace engine

// The driver's answer to an open camera or photo-library picker: a picture file copied where the
// app asked for it, or a cancel.
#include <filesystem>
#include <system_error>

#include "engine/driver.h"
#include "engine/driver_commands.h"
#include "engine/runtime.h"

namespace engine::drive {

using nlohmann::json;

namespace {

// Completes a picker that the app has opened, and refuses when there is none. The picture is put
// at the picker's path first, and only then is the picker finished, so the app finds the file in
// place when it hears of the result. A frame follows to let the app react before the answer goes
// out.
json photo(Runtime& rt, const json& c) {
    const auto& open = rt.natives().photoPicker();
    if (!open) throw CommandError("no camera or photo picker is open");
    // Source and path are copied while the picker is open; `open` is not read again once it has
    // been finished.
    json answer = {{"source", open->source == PhotoSource::Camera ? "camera" : "library"},
                   {"stored", open->path}};
    // A cancel needs no "path" and copies nothing; "stored" then turns to null.
    if (boolField(c, "cancel", false)) {
        answer["stored"] = nullptr;
    } else {
        std::filesystem::path from = stringField(c, "path");
        std::error_code error;
        // With the error_code overload a missing or unreadable path gives false instead of a
        // filesystem exception, so the message below covers those cases and directories too.
        if (!std::filesystem::is_regular_file(from, error))
            throw CommandError("\"path\" must name a picture file: " + from.string() + " is none");
        std::filesystem::copy_file(from, open->path, std::filesystem::copy_options::overwrite_existing,
                                   error);
        // Throwing here skips finishPhotoPicker, so a failed copy does not end the picker and the
        // command can be sent again.
        if (error) throw CommandError("could not copy the picture to " + open->path + ": " + error.message());
    }
    rt.guard([&rt] { rt.natives().finishPhotoPicker(); });
    runFrame(rt);
    return answer;
}

}  // namespace

void addPhotoCommands(Driver& driver, Runtime& rt) {
    driver.addCommand("photo", [&rt](const json& c) { return photo(rt, c); });
}

}  // namespace engine::drive

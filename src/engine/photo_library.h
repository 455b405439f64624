// The phone's photo library as the app saves pictures into it. On a desktop a save copies the
// file into a folder (the user's pictures folder under "Frothly"); headless it is a model that
// only records the saves, for tests and the driver. Every save gets a name of its own.
#pragma once
#include <string>
#include <vector>

namespace engine {

struct SavedPicture {
    std::string source;  // the file that was saved
    std::string name;    // its name in the library
    std::string path;    // where the copy is; empty in the model
};

class PhotoLibrary {
public:
    // Saves into `folder` from now on; an empty folder makes it the model again.
    void setFolder(std::string folder) { m_folder = std::move(folder); }
    // The user's pictures folder (XDG_PICTURES_DIR on Linux) + "/Frothly".
    static std::string desktopFolder();

    // Saves the picture file; false when it cannot be read or the copy cannot be written.
    bool save(const std::string& sourcePath);
    const std::vector<SavedPicture>& saved() const { return m_saved; }

private:
    bool taken(const std::string& name) const;

    std::string m_folder;
    std::vector<SavedPicture> m_saved;
};

}  // namespace engine

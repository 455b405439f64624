// The picture the first frame shows (the launch screen), decoded on a thread of Qt's pool while
// the app starts, so that the first frame need not wait for the whole decode.
#pragma once
#include <string>

namespace engine {

// Starts decoding the picture file at `path` (named as the assets name it: their folder, "/",
// the file's name) at its natural size, when it is to be shown over `shownWidth` by
// `shownHeight` device pixels or more along one side (shown smaller, it would be decoded
// smaller); made once, after the Qt application (Qt's image readers need it) and gone before
// it. The picture's first paint takes the decode (waiting for it if need be) when it is painted
// at that size, and lets it go when painted smaller or gone unpainted; going, it waits for a
// decode still running and lets it go.
class PictureReadAhead {
public:
    PictureReadAhead(const std::string& path, int shownWidth, int shownHeight);
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;
};

}  // namespace engine

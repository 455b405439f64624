// What the driver can read: scene, texts, the display tree, text fields, alerts, console lines,
// the pictures saved to the photo library, the display's sizes, a screenshot, and a frame painted
// in memory.
#include <QImage>
#include <QString>

#include "engine/driver.h"
#include "engine/driver_commands.h"
#include "engine/driver_tree.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/qt/qt_renderer.h"
#include "engine/runtime.h"

namespace engine::drive {

using nlohmann::json;

namespace {
// Entry i of the walk and its children; names, texts and files only where the object has one.
json treeOf(const std::vector<Sighting>& all, size_t i) {
    const DisplayObject& object = *all[i].object;
    json node = {{"type", typeName(object)}};
    if (!object.testName().empty()) node["testName"] = object.testName();
    // An empty text leaves the key out, so a reader of the tree must test for "text" rather than
    // expect an empty string.
    if (std::string text = object.shownText(); !text.empty()) node["text"] = text;
    // The cast also matches classes derived from Image, so those report their file too.
    if (auto image = dynamic_cast<const Image*>(&object)) node["file"] = image->file();
    node.update(boundsJson(all[i].bounds));
    node["visible"] = all[i].shown;
    // The object's own alpha, not the product along its parent chain that the sighting holds;
    // "visible" above does take the parents into account.
    node["alpha"] = object.alpha();
    // Needs the whole walk and not just this entry, because what hides an object is drawn above
    // it.
    node["covered"] = covered(all, i);
    if (object.isGroup()) {
        json children = json::array();
        // A group's first child follows it directly, and each child's end is the index of its next
        // sibling. With a group at 0 ending at 4 and a child group at 1 ending at 3, the loop
        // visits 1 and then 3; entry 2 is added by the recursion into 1.
        for (size_t child = i + 1; child < all[i].end; child = all[child].end)
            children.push_back(treeOf(all, child));
        // Set for an empty group as well, as an empty array; objects that are not groups have no
        // such key.
        node["children"] = std::move(children);
    }
    return node;
}

// The texts a member can see, bottom to top.
json texts(const Stage& stage) {
    auto all = sightings(stage);
    json list = json::array();
    for (size_t i = 0; i < all.size(); ++i) {
        std::string text = all[i].object->shownText();
        // An object partly in view still counts, with its full bounds; one that is covered, hidden
        // or wholly clipped away does not.
        if (text.empty() || !inSight(all, i)) continue;
        json entry = {{"text", text}};
        entry.update(boundsJson(all[i].bounds));
        list.push_back(std::move(entry));
    }
    return list;
}

// Unlike texts(), this lists hidden fields too and leaves it to the caller to look at "visible".
json fields(const Natives& natives) {
    json list = json::array();
    for (const auto& field : natives.fields()) {
        json entry = {{"id", field->id()}, {"name", field->testName()}};
        entry.update(boundsJson(field->contentBounds()));
        entry.update({{"text", field->text()},
                      {"placeholder", field->placeholder()},
                      {"secure", field->isSecure()},
                      {"visible", field->effectivelyVisible()}});
        list.push_back(std::move(entry));
    }
    return list;
}

json alerts(const Natives& natives) {
    json list = json::array();
    for (const auto& alert : natives.alerts())
        list.push_back({{"title", alert.title}, {"message", alert.message}, {"buttons", alert.buttons}});
    return list;
}

json saved(const PhotoLibrary& photos) {
    json list = json::array();
    for (const auto& picture : photos.saved()) {
        json entry = {{"source", picture.source}, {"name", picture.name}};
        // The key is missing, not empty, for a picture without a path.
        if (!picture.path.empty()) entry["path"] = picture.path;
        list.push_back(std::move(entry));
    }
    return list;
}

json screenshot(Runtime& rt, const std::string& path) {
    if (path.empty()) throw CommandError("field \"path\" must name a file");
    QImage image = renderStage(rt.stage(), rt.assets(), rt.pixelsPerUnit());
    // The format is named, so the file is a PNG whatever its extension. A failed render and a
    // failed write give the same error.
    if (image.isNull() || !image.save(QString::fromStdString(path), "PNG"))
        throw CommandError("could not write a PNG to \"" + path + "\"");
    return {{"path", path}, {"width", image.width()}, {"height", image.height()}};
}

// Paints the stage into an image as a window's frame is painted, and keeps no file; with a
// content position, the colour painted there.
json paint(Runtime& rt, const json& c) {
    // The same scale renders the frame and converts the position below, so the two must not come
    // from separate values.
    const double scale = rt.pixelsPerUnit();
    QImage image = renderStage(rt.stage(), rt.assets(), scale);
    if (image.isNull()) throw CommandError("the frame could not be painted");
    json answer = {{"width", image.width()}, {"height", image.height()}};
    // The size alone is the answer only when both are absent; with either one given, both are
    // read.
    if (!c.contains("x") && !c.contains("y")) return answer;
    const double x = numberField(c, "x") * scale, y = numberField(c, "y") * scale;
    // The upper edges are excluded: at scale 2 in an image 640 wide, x = 320 becomes 640 and is
    // refused, while 319.9 becomes 639.8 and reads pixel 639.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        throw CommandError("\"x\" and \"y\" must lie in the content area");
    // Truncation picks the pixel the position falls in. The colour reads like "#FF8000", without
    // alpha.
    answer["colour"] =
        image.pixelColor(static_cast<int>(x), static_cast<int>(y)).name().toUpper().toStdString();
    return answer;
}
}  // namespace

// The handlers keep a reference to the runtime and read it anew at each command, so it must
// outlive their use by the driver.
void addQueryCommands(Driver& driver, Runtime& rt) {
    driver.addCommand("scene", [&rt](const json&) { return json{{"scene", rt.scenes().currentName()}}; });
    driver.addCommand("texts", [&rt](const json&) { return json{{"texts", texts(rt.stage())}}; });
    driver.addCommand("tree", [&rt](const json&) {
        // The temporary walk lives until the whole tree is built, so the recursion can pass it by
        // reference.
        return json{{"tree", treeOf(sightings(rt.stage()), 0)}};
    });
    driver.addCommand("fields", [&rt](const json&) { return json{{"fields", fields(rt.natives())}}; });
    driver.addCommand("alerts", [&rt](const json&) { return json{{"alerts", alerts(rt.natives())}}; });
    driver.addCommand("activity", [&rt](const json&) {
        return json{{"on", rt.natives().activityIndicator()}};
    });
    driver.addCommand("media", [&rt](const json&) {
        const auto& video = rt.natives().playingVideo();
        // "playing" is present in either case, null when there is no video; both branches are json
        // so that the conditional has one type.
        return json{{"playing", video ? json(*video) : json(nullptr)}};
    });
    driver.addCommand("notifications", [&rt](const json&) {
        json shown = json::array();
        for (const auto& n : rt.natives().notifications())
            shown.push_back({{"title", n.title}, {"text", n.text}});
        return json{{"notifications", shown}};
    });
    driver.addCommand("saved", [&rt](const json&) {
        return json{{"saved", saved(rt.natives().photoLibrary())}};
    });
    driver.addCommand("console", [&rt](const json&) { return json{{"lines", rt.console().drain()}}; });
    driver.addCommand("screenshot", [&rt](const json& c) { return screenshot(rt, stringField(c, "path")); });
    driver.addCommand("paint", [&rt](const json& c) { return paint(rt, c); });
    driver.addCommand("display", [&rt](const json&) {
        const RuntimeOptions& o = rt.options();
        // "density" and "scale" carry the same value; the content size comes from the stage, the
        // requested and pixel sizes from the runtime's options.
        return json{{"contentWidth", rt.stage().contentWidth()},
                    {"contentHeight", rt.stage().contentHeight()},
                    {"requestedWidth", o.requestedWidth},
                    {"requestedHeight", o.requestedHeight},
                    {"density", rt.pixelsPerUnit()},
                    {"pixelWidth", o.pixelWidth},
                    {"pixelHeight", o.pixelHeight},
                    {"scale", rt.pixelsPerUnit()},
                    {"statusBarHeight", rt.system().info().statusBarHeight}};
    });
}

}  // namespace engine::drive

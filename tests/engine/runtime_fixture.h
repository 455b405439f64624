// A headless runtime (320 x 480 content units at 2 pixels per unit) for engine tests, with the
// console kept quiet and unhandled errors collected instead of printed.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "engine/shapes.h"

namespace engine {

class RuntimeTest : public ::testing::Test {
protected:
    explicit RuntimeTest(RuntimeOptions options = {}) : rt(std::move(options)) {
        rt.console().setEcho(false);
        rt.system().setErrorListener([this](const std::string& message) {
            errors.push_back(message);
            return true;
        });
    }

    // A rectangle with its top-left corner at (x, y), on top of everything in the scenes layer.
    std::shared_ptr<RectShape> addRect(double x, double y, double w, double h,
                                       const std::shared_ptr<Group>& parent = nullptr) {
        auto r = RectShape::create(x, y, w, h);
        r->setAnchor(0, 0);
        (parent ? parent : rt.stage().scenes())->insert(r);
        return r;
    }

    int64_t now() { return rt.clock().nowMs(); }

    Runtime rt;
    std::vector<std::string> errors;
};

}  // namespace engine

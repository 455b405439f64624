// The photo upload against a loopback server: the multipart request, the overlay's progress
// text, and each completion branch with its alert.
#include <gtest/gtest.h>

#include <QHttpServer>
#include <fstream>

#include "app_fixture.h"
#include "class/myapp.h"
#include "engine/group.h"
#include "engine/text.h"
#include "lib_api.h"
#include "lib_language.h"

namespace app {

namespace {

// Runs real uploads against a local server. The tests set reply before they start an upload, and
// the handler leaves the received header and body in module and body.
class UploadTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        myapp = MyApp{};
        myapp.auKey = "KEY";
        // The photo goes into the cache folder, where uploadImage has to find it by its bare name.
        // It is 200000 letters and not a real JPEG, so the image/jpeg type found in the request
        // cannot come from its bytes.
        std::ofstream(dir / "cache/photo.jpg", std::ios::binary) << std::string(200000, 'j');
        server.route("/apis/frothlyv1.1/uploadfile", [this](const QHttpServerRequest& r) {
            module = r.value("module").toStdString();
            body = r.body().toStdString();
            return QHttpServerResponse("application/json", QByteArray::fromStdString(reply));
        });
        port = server.listen(QHostAddress::LocalHost, 0);
        myapp.ApiURL = "http://127.0.0.1:" + std::to_string(port) + "/apis/";
    }
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. If the
    // upload never completes, the result is a null json, which matches none of the expected
    // answers.
    json upload() {
        json answer;
        bool done = false;
        api::uploadImage({{"file", "photo.jpg"}, {"mod", 1}}, [&](const json& a) {
            answer = a;
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return answer;
    }
    std::vector<std::string> alertTitles() {
        std::vector<std::string> titles;
        for (const auto& a : runtime->natives().alerts()) titles.push_back(a.title);
        return titles;
    }

    QHttpServer server;
    quint16 port = 0;
    std::string reply, module, body;
};

}  // namespace

TEST_F(UploadTest, SendsThePhotoAndShowsProgressUntilItCompletes) {
    reply = R"({"Status":"Success","ResultValues":[{"imagefile":"x.jpg"}]})";
    std::vector<std::string> shown;
    bool done = false;
    api::uploadImage({{"file", "photo.jpg"}, {"mod", 1}}, [&](const json& a) {
        EXPECT_EQ(a["ResultValues"][0]["imagefile"], "x.jpg");
        done = true;
    });
    // No event has been processed yet, so the overlay must be put up by uploadImage itself before
    // it returns.
    auto overlay = runtime->stage().overlay();
    ASSERT_EQ(overlay->numChildren(), 1u);
    // The text is child 1 of the layer. If that order changes, the dynamic cast gives null and the
    // ASSERT below stops the test.
    auto label = std::dynamic_pointer_cast<engine::Text>(
        std::static_pointer_cast<engine::Group>(overlay->child(0))->child(1));
    ASSERT_TRUE(label);
    shown.push_back(label->text());
    // The condition also takes the samples: it runs repeatedly while waiting and records the text
    // when it differs from the last one.
    ASSERT_TRUE(pumpUntil([&] {
        if (label->text() != shown.back()) shown.push_back(label->text());
        return done;
    }));
    EXPECT_EQ(shown.front(), "Uploading");
    // The test's own pointer keeps the label alive, so its last text can be read after the layer
    // has left the overlay.
    EXPECT_EQ(label->text(), "Uploading 100%");
    EXPECT_EQ(overlay->numChildren(), 0u);  // the layer, text and bar are gone
    EXPECT_TRUE(alertTitles().empty());     // "Success" in another case counts as success
    // The numeric mod parameter travels as the header "module", in text form.
    EXPECT_EQ(module, "1");
    EXPECT_NE(body.find("name=\"fileupload\""), std::string::npos);
    EXPECT_NE(body.find("filename=\"photo.jpg\""), std::string::npos);
    EXPECT_NE(body.find("image/jpeg"), std::string::npos);
    // rfind with position 0 can match at the start alone, so this is a test for the prefix.
    for (const auto& s : shown) EXPECT_EQ(s.rfind("Uploading", 0), 0u) << s;
}

// A body that is not JSON gives the failure record under the general error title. A JSON answer
// without success reaches the callback unchanged, and the title shows which branch took it: "fail
// 1" for the status fail, "weird 2" for an unknown one.
TEST_F(UploadTest, CompletionBranches) {
    struct Case {
        std::string reply, alert;
        json answer;
    };
    const Case cases[] = {
        {"", dict("error"), failureRecord()},
        {"<html></html>", dict("error"), failureRecord()},
        {R"({"Status":"fail","Message":"too big"})", "fail 1", {{"Status", "fail"}, {"Message", "too big"}}},
        {R"({"Status":"weird"})", "weird 2", {{"Status", "weird"}}},
    };
    for (const auto& c : cases) {
        reply = c.reply;
        EXPECT_EQ(upload(), c.answer) << c.reply;
        EXPECT_EQ(alertTitles(), std::vector<std::string>{c.alert}) << c.reply;
        // Closes the alert, so that the next case sees its own title alone.
        runtime->natives().answer(1);
    }
}

// Nothing is expected to listen on port 1, so the upload fails before a reply. The overlay must
// still be taken down, or it would stay over the screen.
TEST_F(UploadTest, NetworkErrorRemovesTheOverlayAndFails) {
    myapp.ApiURL = "http://127.0.0.1:1/apis/";
    EXPECT_EQ(upload(), failureRecord());
    EXPECT_EQ(runtime->stage().overlay()->numChildren(), 0u);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{dict("error")});
}

}  // namespace app

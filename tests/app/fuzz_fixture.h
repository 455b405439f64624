// The phone of the fuzz tests: the screen tests' phone whose back-end answers every endpoint with
// the answer recorded from the simulated world, except one endpoint under test, which gets a new
// mutation of its recorded answer (now and then with an error status) each round. A round that throws inside
// a handler (the engine catches it and reports it), leaves no scene current or the activity indicator on
// fails the test with the run's seed, so that the run can be repeated with FROTHLY_FUZZ_SEED (and made longer
// with FROTHLY_FUZZ_ROUNDS).
#pragma once
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "answer_mutator.h"
#include "class/popup_mod.h"
#include "home_fixture.h"
#include "lib_language.h"

namespace app {

class FuzzFixture : public HomeFixture {
protected:
    // Every request of the endpoint under test (a back-end endpoint's name or a whole address;
    // when set, only those whose form holds `fuzzedForm`, "name" or "name=value") gets
    // `fuzzedBody` with `fuzzedStatus`, the others their answer in `answers` (by address or endpoint) or else
    // the recorded one; other addresses (downloads) get nothing.
    void answerFromRecordings() {
        http->setHandler([this](const engine::FakeHttpClient::Sent& sent) -> engine::FakeHttpClient::Script {
            const std::string& url = sent.request.url;
            const std::string& form = sent.request.body;
            if (isFuzzed(sent)) return {engine::httpAnswer(fuzzedStatus, fuzzedBody)};
            if (auto given = answers.find(url); given != answers.end())
                return {engine::httpAnswer(200, given->second.dump())};
            if (!url.starts_with(kApiBase)) return {engine::httpAnswer(404)};
            const std::string endpoint = url.substr(std::string(kApiBase).size());
            if (auto given = answers.find(endpoint); given != answers.end())
                return {engine::httpAnswer(200, given->second.dump())};
            return {engine::httpAnswer(200, recordedFor(endpoint, form).dump())};
        });
    }
    // The recorded answer of an endpoint; the banner feed has one per position.
    static const nlohmann::json& recordedFor(const std::string& endpoint, const std::string& body = {}) {
        static std::map<std::string, nlohmann::json> loaded;
        std::string name = endpoint;
        if (endpoint == "getbannerfeed" && formOf(body)["position"] == "home_video") name += "_video";
        auto found = loaded.find(name);
        if (found != loaded.end()) return found->second;
        nlohmann::json answer;
        try {
            answer = fuzz::recorded(name);
        } catch (const std::exception&) {
            answer = {
                {"Status", "fail"}, {"Message", "not recorded"}, {"ResultValues", nlohmann::json::array()}};
        }
        return loaded.emplace(name, std::move(answer)).first->second;
    }

    // The phone started with its back-end answering from the recordings and the handlers'
    // errors caught.
    void launchOnRecordings(const PhoneSetup& phone = {}) {
        launch(phone);
        catchErrors();
        answerFromRecordings();
    }
    // The recorded member signed in: its sign-in record and token.
    void signInFromRecordings() {
        const auto& signedIn = recordedFor("memberlogin")["ResultValues"][0];
        myapp.userInfo = signedIn;
        myapp.session_token = signedIn["member_token"].get<std::string>();
    }

    // Errors that handlers threw and the engine caught, since the last call.
    std::vector<std::string> caughtErrors() { return std::exchange(m_caught, {}); }
    void catchErrors() {
        runtime->system().setErrorListener([this](const std::string& message) {
            m_caught.push_back(message);
            return true;
        });
    }

    // Closes the alerts and popups a round left open, by their own button where they have one.
    void closePopups() {
        while (!alerts().empty()) answerAlert(1);
        for (int i = 0; i < 3 && !popupTexts().empty() && tap(dict("ok")); ++i) runtime->advance(350);
        pm.clearAll();
        while (!alerts().empty()) answerAlert(1);
        runtime->advance(20);
    }

    // The run's seed and length: FROTHLY_FUZZ_SEED and FROTHLY_FUZZ_ROUNDS, else these.
    static uint32_t seedOr(uint32_t fallback) {
        return numberFromEnv("FROTHLY_FUZZ_SEED").value_or(fallback);
    }
    static int roundsOr(int fallback) {
        return static_cast<int>(numberFromEnv("FROTHLY_FUZZ_ROUNDS").value_or(fallback));
    }

    // Runs `rounds` rounds; each one makes `fuzzedBody` from the recorded answer of the
    // endpoint, then calls `round`, then checks the common state. Stops at the first failure.
    void fuzzEndpoint(const std::string& endpoint, const nlohmann::json& recorded, uint32_t seed, int rounds,
                      const std::function<void(int round)>& round) {
        fuzzedEndpoint = endpoint;
        const int recordedStatus = fuzzedStatus;
        fuzz::AnswerMutator mutator(seed);
        for (int i = 0; i < rounds && !HasFailure(); ++i) {
            fuzzedBody = mutator.mutateText(recorded);
            fuzzedStatus = mutator.status(recordedStatus);
            SCOPED_TRACE("FROTHLY_FUZZ_SEED=" + std::to_string(seed) + " round " + std::to_string(i) +
                         " status " + std::to_string(fuzzedStatus) + " body " + fuzzedBody.substr(0, 600));
            const size_t fedBefore = fedRequests();
            round(i);
            EXPECT_GT(fedRequests(), fedBefore) << "the round sent no request that got the mutation";
            EXPECT_EQ(caughtErrors(), std::vector<std::string>{});
            EXPECT_FALSE(scene().empty());
        }
        fuzzedStatus = recordedStatus;
    }

    std::string fuzzedEndpoint, fuzzedForm, fuzzedBody;
    int fuzzedStatus = 200;
    std::map<std::string, nlohmann::json> answers;

private:
    bool isFuzzed(const engine::FakeHttpClient::Sent& sent) const {
        const std::string address = fuzzedEndpoint.starts_with("http") ? fuzzedEndpoint : url(fuzzedEndpoint);
        return !fuzzedEndpoint.empty() && sent.request.url == address && holdsFuzzedForm(sent.request.body);
    }
    bool holdsFuzzedForm(const std::string& body) const {
        if (fuzzedForm.empty()) return true;
        const auto form = formOf(body);
        const auto eq = fuzzedForm.find('=');
        auto field = form.find(fuzzedForm.substr(0, eq));
        return field != form.end() && (eq == std::string::npos || field->second == fuzzedForm.substr(eq + 1));
    }
    size_t fedRequests() const {
        size_t fed = 0;
        for (const auto& sent : http->sent()) fed += isFuzzed(sent);
        return fed;
    }
    static std::optional<uint32_t> numberFromEnv(const char* name) {
        const char* text = std::getenv(name);
        if (!text || !*text) return std::nullopt;
        return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    }
    std::vector<std::string> m_caught;
};

}  // namespace app

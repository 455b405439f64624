// The mutations, and reading the recorded answers.
#include "answer_mutator.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace app::fuzz {

namespace {

// Texts that mean something to some handler: states, outcomes, kinds and numbers as text.
const char* const kWords[] = {"success", "fail",    "running", "finished", "pause", "powerfail", "ready",
                              "alive",   "offline", "open",    "close",    "lock",  "unlock",    "on",
                              "off",     "1",       "2",       "3",        "9",     "4",         "true",
                              "null",    "0",       "-1",      "NaN",      "1e999", "Infinity",  "-Infinity",
                              "token",   "error",   "ใช้ได้"};

// Pre-order walk: a node goes in before its children, so the root comes first. The pointers aim
// into the caller's tree, so a change to a container can leave those to its children dangling.
void collect(json& node, std::vector<json*>& out) {
    out.push_back(&node);
    if (node.is_structured())
        for (auto& child : node) collect(child, out);
}

// Never empty, since the root itself counts; callers can draw an index from the size without a
// check. {"a":[1,2]} gives four nodes: the record, the list, 1 and 2.
std::vector<json*> nodesOf(json& root) {
    std::vector<json*> nodes;
    collect(root, nodes);
    return nodes;
}

}  // namespace

// Throws for a missing file, and json::parse throws for one that isn't JSON, so a bad recording
// can't pass for an empty answer.
json recorded(const std::string& name) {
    std::ifstream in(std::string(FROTHLY_APP_ANSWERS) + "/" + name + ".json");
    if (!in) throw std::runtime_error("no recorded answer named " + name);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

json AnswerMutator::extremeNumber() {
    switch (below(12)) {
        case 0:
            return 0;
        case 1:
            return -1;
        case 2:
            return std::numeric_limits<int64_t>::min();
        case 3:
            return std::numeric_limits<int64_t>::max();
        case 4:
            return std::numeric_limits<uint64_t>::max();
        case 5:
            // Near the largest double but still finite: nlohmann::json would dump an infinity as
            // null, and the number would be lost.
            return 1e308;
        case 6:
            return -1e308;
        case 7:
            return 0.5;
        case 8:
            return 1e-300;
        case 9:
            return 2147483648LL;
        case 10:
            return -0.0;
        default:
            // Small integers from -5 to 14. The cast precedes the subtraction, so a draw of 0
            // gives -5 even from an unsigned type.
            return static_cast<int64_t>(below(20)) - 5;
    }
}

std::string AnswerMutator::extremeText() {
    switch (below(8)) {
        case 0:
            return "";
        case 1:
            return std::string(20000, 'x');
        case 2:
            return std::string(3000, ' ') + "\n\t";
        case 3:
            return "%s%n%d{}[]\\\"";
        case 4:
            return "<html><body>502 Bad Gateway</body></html>";
        case 5: {
            std::string thai;
            for (int i = 0; i < 2000; ++i) thai += "ซัก";
            // Each round adds three code points of three UTF-8 bytes, so this is 6000 code points
            // in 18000 bytes.
            return thai;
        }
        default:
            return kWords[below(std::size(kWords))];
    }
}

// `near` may be the very node the caller is about to overwrite: the result is a value of its own,
// and the wrapping cases hold a copy of `near`.
json AnswerMutator::anyValue(const json& near) {
    switch (below(9)) {
        case 0:
            return extremeNumber();
        case 1:
            return extremeText();
        case 2:
            return chance(50);
        case 3:
            return nullptr;
        case 4:
            return json::array();
        case 5:
            return json::object();
        case 6:
            return json::array({near});
        case 7:
            return json{{"0", near}};
        default:
            return kWords[below(std::size(kWords))];
    }
}

// The node is drawn before the kind of change, so a kind that needs a record or a list does
// nothing on other nodes. The pointers are used for one change only and collected afresh for the
// next.
void AnswerMutator::changeOnce(json& root) {
    auto nodes = nodesOf(root);
    json& node = *nodes[below(nodes.size())];
    switch (below(9)) {
        case 0:  // another type
            node = anyValue(node);
            break;
        case 1:  // a key dropped
            if (node.is_object() && !node.empty()) {
                auto it = node.begin();
                std::advance(it, below(node.size()));
                node.erase(it);
            }
            break;
        case 2:  // an unknown key
            // The right side of an assignment is evaluated first (C++17), so a value that wraps
            // the record holds it without the new key.
            if (node.is_object()) node["unknown_" + std::to_string(below(1000))] = anyValue(node);
            break;
        case 3:
            node = extremeNumber();
            break;
        case 4:
            node = extremeText();
            break;
        case 5:  // a list where a record was, a record keyed by position where a list was
            if (node.is_object()) {
                node = chance(50) ? json::array({node}) : json::array();
            } else if (node.is_array()) {
                // Built aside because the list is still being read: [7,8] becomes {"0":7,"1":8}.
                json keyed = json::object();
                for (size_t i = 0; i < node.size(); ++i) keyed[std::to_string(i)] = node[i];
                node = keyed;
            }
            break;
        case 6: {  // deep nesting, bounded
            // Each round wraps the whole node once more, 200 levels at most. The bound is per
            // change; another change to the same tree can nest deeper.
            const size_t depth = 1 + below(200);
            for (size_t i = 0; i < depth; ++i) node = chance(50) ? json::array({node}) : json{{"d", node}};
            break;
        }
        case 7:  // a list emptied or grown
            if (node.is_array()) {
                // An empty list stays empty either way. Otherwise 40 copies of its own entries are
                // appended, so 3 entries become 43.
                if (chance(50)) node = json::array();
                else if (!node.empty())
                    for (int i = 0; i < 40; ++i) node.push_back(node[below(node.size())]);
            }
            break;
        default:
            node = kWords[below(std::size(kWords))];
            break;
    }
}

int AnswerMutator::status(int recorded) {
    // The draw ignores the recorded status, so it can land on the same one.
    const int others[] = {500, 504, 502, 503, 404, 401, 403, 302, 204};
    return chance(85) ? recorded : others[below(std::size(others))];
}

json AnswerMutator::mutateTree(const json& value) {
    json changed = value;
    const size_t changes = 1 + below(3);
    // Every round picks from the tree the round before left, so changes can stack on one node or
    // remove an earlier one.
    for (size_t i = 0; i < changes; ++i) changeOnce(changed);
    return changed;
}

// The text of the tree with one key of a record written twice, the repeat holding another value.
std::string AnswerMutator::duplicateKey(const json& root) {
    // A json record can't hold a key twice, so the repeat is made in the text: {"a":1} is dumped
    // as {"a":"@@repeated@@"}, then that pair is replaced, giving for example {"a":1,"a":null}.
    json copy = root;
    std::vector<json*> records;
    for (json* node : nodesOf(copy))
        if (node->is_object() && !node->empty()) records.push_back(node);
    if (records.empty()) return copy.dump();
    json& record = *records[below(records.size())];
    auto it = record.begin();
    std::advance(it, below(record.size()));
    const std::string key = it.key();
    const json original = it.value();
    const std::string marker = "@@repeated@@";
    it.value() = marker;
    // Dumped as json so that its quotes and escapes match those in the tree's text, where the
    // placeholder is searched.
    const std::string quotedKey = json(key).dump();
    // Either order can come out, which reaches parsers that keep the first value as well as those
    // that keep the last.
    const std::string pairs =
        chance(50) ? quotedKey + ":" + anyValue(original).dump() + "," + quotedKey + ":" + original.dump()
                   : quotedKey + ":" + original.dump() + "," + quotedKey + ":" + anyValue(original).dump();
    std::string text = copy.dump();
    const std::string placeholder = quotedKey + ":" + json(marker).dump();
    if (auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), pairs);
    return text;
}

std::string AnswerMutator::mutateText(const json& value) {
    if (chance(70)) return mutateTree(value).dump();
    std::string text = value.dump();
    switch (below(6)) {
        case 0:  // cut anywhere
            // The length drawn is below the full size, so at least one byte goes, and the result
            // may be empty.
            return text.substr(0, below(text.size()));
        case 1: {  // invalid UTF-8 inside a text
            const char* bad[] = {"\xff\xfe", "\xc3", "\xe0\x80\x80", "\xed\xa0\x80"};
            auto quote = text.find('"', below(text.size()));
            // With no quote from the drawn position on, the bytes go in after the first character,
            // which is in range because a dump has at least one.
            if (quote == std::string::npos) quote = 0;
            text.insert(quote + 1, bad[below(std::size(bad))]);
            return text;
        }
        case 2:
            return duplicateKey(value);
        case 3:  // a byte changed
            if (!text.empty()) text[below(text.size())] = static_cast<char>(below(256));
            return text;
        case 4: {  // something else than the expected kind of value
            const char* others[] = {"", "null", "[]", "{}", "\"success\"", "42", "true", "[{}]", "<html>"};
            return others[below(std::size(others))];
        }
        default:
            // Two passes of one to three changes each, so up to six in a text that is still
            // well-formed JSON.
            return mutateTree(mutateTree(value)).dump();
    }
}

}  // namespace app::fuzz

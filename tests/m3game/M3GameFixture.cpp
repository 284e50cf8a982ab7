/*
 * Turns short text tokens such as "t4" or "O2" into element templates and turns live elements back
 * into the same tokens, so tests can draw fields and compare them as strings. Templates makes and
 * caches the prefabs; the generator hands them out in a scripted order; Place and StartWith build
 * a model from a picture, the first by writing cells directly, the second by playing a real first
 * fill. Trace listens to the model and records its events and states as lines. SetUp and Fresh
 * reset the engine's world, log and random source, so Fresh must come before anything new is
 * built.
 */
#include "M3GameFixture.h"

#include <algorithm>

namespace m3gametest {

namespace {

// The map is static, so one asset per kind is shared by the templates of that kind and outlives a
// world reset.
std::shared_ptr<Game::SupertileElement> KindAsset(TypeDestroyElements kind) {
    static std::map<TypeDestroyElements, std::shared_ptr<Game::SupertileElement>> kinds;
    auto& k = kinds[kind];
    if (!k) {
        k = std::make_shared<Game::SupertileElement>(kind);
    }
    return k;
}

// The last argument becomes the element's data, which for an opaque blocker is the number of hits
// left; the other kinds pass 0.
GamefieldElement* MakeSupertile(const std::string& name, TypeDestroyElements kind, int type,
                                int data) {
    auto* object = engine::GameObject::CreateTemplate(name);
    auto* element = object->AddComponent<Game::ElementWithBooster>();
    element->elementType = type;
    element->booster = KindAsset(kind);
    element->SetData(data);
    return element;
}

// Splits on runs of whitespace, so pictures may be padded to line up columns; "." is a token like
// the others.
std::vector<std::string> Split(const std::string& row) {
    std::istringstream in(row);
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

}  // namespace

// Returns the shared template, not an element for the field: the same token gives the same pointer
// until the cache is replaced. The first letter picks the kind and is case sensitive, "T" and "t"
// being different kinds. An unknown token fails the test and returns null, and since null is not
// treated as cached, asking again reports it again.
GamefieldElement* Templates::Get(const std::string& token) {
    auto& made = made_[token];
    if (made != nullptr) {
        return made;
    }
    const char head = token.at(0);
    // "T" and "B" have no digits and get 0, which their branches do not use.
    const int number = token.size() > 1 ? std::stoi(token.substr(1)) : 0;
    if (head >= '0' && head <= '9') {
        auto* object = engine::GameObject::CreateTemplate("element_" + token);
        made = object->AddComponent<GamefieldElement>();
        // Parses the whole token, not the part after the first character, so "12" is type 12
        // rather than 2.
        made->elementType = std::stoi(token);
    } else if (head == 'H') {
        made = MakeSupertile(token, TypeDestroyElements::HORIZONTAL_LINE, number, 0);
    } else if (head == 'V') {
        made = MakeSupertile(token, TypeDestroyElements::VERTICAL_LINE, number, 0);
    } else if (head == 'X') {
        made = MakeSupertile(token, TypeDestroyElements::CROSS, number, 0);
    } else if (head == 'T') {
        made = MakeSupertile(token, TypeDestroyElements::ELEMENTS_OF_TYPE, kTypeSupertileType, 0);
    } else if (head == 't') {
        made = MakeSupertile(token, TypeDestroyElements::TRANSPARENT_BLOCKER, number, 0);
    } else if (head == 'O') {
        // Here the number is the hit count, not the type: "O3" has type kOpaqueType and data 3.
        made = MakeSupertile(token, TypeDestroyElements::OPAQUE_BLOCKER, kOpaqueType, number);
    } else if (head == 'B') {
        made = MakeSupertile(token, TypeDestroyElements::BELOW_DESTROY, kBelowDestroyType, 0);
    } else {
        ADD_FAILURE() << "unknown token " << token;
    }
    return made;
}

std::vector<GamefieldElement*> Templates::Plain(int n) {
    std::vector<GamefieldElement*> out;
    for (int t = 1; t <= n; ++t) {
        out.push_back(Get(std::to_string(t)));
    }
    return out;
}

// Gives 4n + 1 templates, 21 for n = 5. Opaque and below-destroy blockers are not among them;
// MakeGenerator puts those on the generator.
std::vector<GamefieldElement*> Templates::Supertiles(int n) {
    std::vector<GamefieldElement*> out;
    for (const char* prefix : {"H", "V", "X"}) {
        for (int t = 1; t <= n; ++t) {
            out.push_back(Get(prefix + std::to_string(t)));
        }
    }
    out.push_back(Get("T"));
    for (int t = 1; t <= n; ++t) {
        out.push_back(Get("t" + std::to_string(t)));
    }
    return out;
}

// The reverse of Templates::Get, with "." for an empty cell. An opaque blocker shows its current
// data, so an "O2" that has been hit once reads "O1".
std::string Token(const IGamefieldElement* element) {
    if (element == nullptr) {
        return ".";
    }
    const auto kind = Match3GamefieldModel::KindOf(element);
    const std::string type = std::to_string(element->ElementGamefieldType());
    if (!kind) {
        return type;
    }
    switch (*kind) {
        case TypeDestroyElements::HORIZONTAL_LINE:
            return "H" + type;
        case TypeDestroyElements::VERTICAL_LINE:
            return "V" + type;
        case TypeDestroyElements::CROSS:
            return "X" + type;
        case TypeDestroyElements::ELEMENTS_OF_TYPE:
            return "T";
        case TypeDestroyElements::TRANSPARENT_BLOCKER:
            return "t" + type;
        case TypeDestroyElements::OPAQUE_BLOCKER:
            return "O" + std::to_string(Match3GamefieldModel::AsSupertile(element)->data());
        case TypeDestroyElements::BELOW_DESTROY:
            return "B";
    }
    return "?";
}

IGamefieldElement* ScriptedGenerator::GenerateElement(int col, int row) {
    if (queue.empty()) {
        return Match3GamefieldGenerator::GenerateElement(col, row);
    }
    // Checked before the queue is touched, so a rejected cell does not use up an entry.
    ThrowIfOutOfBounds(col, row);
    GamefieldElement* next = queue.front();
    queue.pop_front();
    return GenerateElement(next);
}

namespace {

std::string List(const std::vector<IGamefieldElement*>& elements) {
    std::string out = "[";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += (i ? " " : "") + Token(elements[i]);
    }
    return out + "]";
}

}  // namespace

// Both handlers capture this, so the Trace must stay at its address and outlive the last event the
// model raises. State lines have no entry in events, so an index into lines is not an index into
// events. Tokens are written when the event arrives, and a blocker hit later keeps its earlier
// count in the line.
Trace::Trace(Match3GamefieldModel& model) {
    using namespace M3::Events::Data;
    model.OnGamefieldUpdated.Add([this](const GamefieldEvent& e) {
        events.push_back(e);
        switch (e.eventType) {
            case GamefieldEventType::ElementCreated: {
                auto* d = e.DataAs<ElementCreatedData>();
                lines.push_back("created " + std::to_string(d->GamefieldIndex) + " " +
                                Token(d->Element));
                break;
            }
            case GamefieldEventType::ElementMoved: {
                auto* d = e.DataAs<ElementMovedData>();
                lines.push_back("moved " + std::to_string(d->FromGamefieldIndex) + ">" +
                                std::to_string(d->ToGamefieldIndex) + " " + Token(d->Element));
                break;
            }
            case GamefieldEventType::MatchFound:
                lines.push_back("match " + List(Data<MatchFoundEventData>(e).MatchedElements));
                break;
            case GamefieldEventType::ElementsDeleted:
                lines.push_back("deleted " + List(Data<DeletedData>(e).DeletedElements));
                break;
            case GamefieldEventType::NoMatches: {
                auto* d = e.DataAs<NoMatchesEventData>();
                lines.push_back("nomatch " + std::to_string(d->FirstElementIndex) + " " +
                                std::to_string(d->SecondElementIndex));
                break;
            }
            case GamefieldEventType::FirstCombinationFound: {
                auto* d = e.DataAs<CombinationFoundData>();
                lines.push_back("hint " + std::to_string(d->firstElementIndex) + " " +
                                std::to_string(d->secondElementIndex));
                break;
            }
        }
    });
    model.OnGamefieldStateUpdated.Add([this](GamefieldStateType type) {
        lines.push_back(std::string("state ") + M3::Models::ToString(type));
        lastState = type;
        // A model that never comes to rest fails the test instead of hanging it.
        if (++stateChanges > 100000) {
            throw std::runtime_error("the cascade does not come to rest");
        }
    });
}

// Gives the whole record when no state change was recorded.
std::vector<std::string> Trace::UntilFirstState() const {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (line.rfind("state ", 0) == 0) {
            break;
        }
        out.push_back(line);
    }
    return out;
}

::testing::AssertionResult TransparentBlockersMovedOnlyByReshuffles(
    const std::vector<std::string>& lines) {
    // Lines before the first state line count as UserInput, so a transparent blocker moving there
    // fails too. In "moved 2>8 t4" the " t" marks the blocker; no other token starts with a small
    // t.
    std::string state = "UserInput";
    for (const auto& line : lines) {
        if (line.rfind("state ", 0) == 0) {
            state = line.substr(6);
        } else if (line.rfind("moved ", 0) == 0 && line.find(" t") != std::string::npos &&
                   state != "MixField") {
            return ::testing::AssertionFailure() << "'" << line << "' in state " << state;
        }
    }
    return ::testing::AssertionSuccess();
}

std::shared_ptr<CustomComboMatcher> Line(int length, bool horizontal, GamefieldElement* result) {
    auto m = std::make_shared<CustomComboMatcher>();
    m->SetWidth(horizontal ? length : 1);
    m->SetHeight(horizontal ? 1 : length);
    m->SetPattern(std::vector<int>(static_cast<std::size_t>(length), 1));
    // The index counts from 0, so this is the second cell and a line needs a length of at least 2.
    m->SetMajorCellIndex(1);
    m->notMatchElementTypes = {kTypeSupertileType, kOpaqueType, kBelowDestroyType};
    m->SetMatchResultElementPrefab(result);
    m->OnEnable();
    return m;
}

void M3GameTest::SetUp() {
    engine::World::Reset();
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::Random::Seed(7);
}

// The cached template pointers belong to the world being reset, so the cache is replaced and Get
// makes new ones. Pointers and models a test still holds from before must not be used afterwards.
void M3GameTest::Fresh() {
    trace.reset();
    generator.reset();
    engine::World::Reset();
    templates = Templates();
    engine::Log::Clear();
    engine::Random::Seed(7);
}

void M3GameTest::TearDown() {
    trace.reset();
    engine::World::Reset();
}

std::shared_ptr<GamefieldMatchersList> M3GameTest::StandardMatchers() {
    auto list = std::make_shared<GamefieldMatchersList>();
    list->matchers = {Line(5, true, templates.Get("T")),
                      Line(5, false, templates.Get("T")),
                      Line(4, true, templates.Get("H1")),
                      Line(4, false, templates.Get("V1")),
                      Line(3, true),
                      Line(3, false)};
    return list;
}

std::shared_ptr<ScriptedGenerator> M3GameTest::MakeGenerator(int cols, int rows, int types) {
    auto g = std::make_shared<ScriptedGenerator>();
    g->cols = cols;
    g->rows = rows;
    g->SetElementsForGeneration(templates.Plain(types));
    // Opaque blockers placed as complications therefore start with two hits.
    g->opaqueBlockerPrefab = templates.Get("O2");
    g->belowDestroyPrefab = templates.Get("B");
    return g;
}

// The model is not started, so nothing falls or matches and the picture may hold empty cells and
// ready matches. Elements are made from their templates directly, without using the generator's
// queue.
std::unique_ptr<ProbeModel> M3GameTest::Place(const std::vector<std::string>& picture) {
    const int rows = static_cast<int>(picture.size());
    const int cols = static_cast<int>(Split(picture.at(0)).size());
    generator = MakeGenerator(cols, rows);
    auto model =
        std::make_unique<ProbeModel>(generator, nullptr, StandardMatchers(), Supertiles(), 0, 0, 0);
    for (int row = 0; row < rows; ++row) {
        const auto tokens = Split(picture[static_cast<std::size_t>(row)]);
        EXPECT_EQ(static_cast<int>(tokens.size()), cols) << "row " << row;
        // The expectation above does not stop the loop, so the second bound keeps a short row from
        // reading past its tokens.
        for (int col = 0; col < cols && col < static_cast<int>(tokens.size()); ++col) {
            const auto& token = tokens[static_cast<std::size_t>(col)];
            model->Set(Index(*model, col, row),
                       token == "." ? nullptr : generator->GenerateElement(templates.Get(token)));
        }
    }
    return model;
}

// The picture must survive a real start: full, without matches, and with no below-destroy element
// in the bottom row, where it would be collected. Use Place for other fields.
std::unique_ptr<ProbeModel> M3GameTest::StartWith(const std::vector<std::string>& picture,
                                                  std::shared_ptr<GamefieldMatchersList> matchers) {
    const int rows = static_cast<int>(picture.size());
    const int cols = static_cast<int>(Split(picture.at(0)).size());
    generator = MakeGenerator(cols, rows);
    // Batch k of the first fill settles in row rows - 1 - k, left to right.
    for (int row = rows - 1; row >= 0; --row) {
        // For "1 2 3 1", "4 t5 1 2", "3 3 4 3" the queue becomes 3 3 4 3, then 4 t5 1 2, then 1 2
        // 3 1.
        for (const auto& token : Split(picture[static_cast<std::size_t>(row)])) {
            generator->queue.push_back(templates.Get(token));
        }
    }
    auto model = std::make_unique<ProbeModel>(
        generator, nullptr, matchers ? matchers : StandardMatchers(), Supertiles(), 0, 0, 0);
    // Attached before Start so that lastState sees the first fill come to rest.
    trace = std::make_unique<Trace>(*model);
    model->Start();
    EXPECT_EQ(trace->lastState, GamefieldStateType::UserInput);
    // Rejoined with single spaces, as Picture writes them, so padding in the drawing does not
    // count as a difference.
    std::vector<std::string> expected;
    for (const auto& row : picture) {
        std::string line;
        for (const auto& token : Split(row)) {
            line += (line.empty() ? "" : " ") + token;
        }
        expected.push_back(line);
    }
    EXPECT_EQ(Picture(*model), expected) << "the first fill changed the picture";
    // A leftover entry would turn up in the test's own refills; with the queue empty they are
    // random unless the test queues more.
    EXPECT_TRUE(generator->queue.empty());
    trace->Clear();
    return model;
}

// Top row first, in the form Place reads.
std::vector<std::string> M3GameTest::Picture(const Match3GamefieldModel& model) {
    std::vector<std::string> rows;
    for (int row = 0; row < model.Rows(); ++row) {
        std::string line;
        for (int col = 0; col < model.Cols(); ++col) {
            line += (col ? " " : "") + Token(model.GetGamefieldElement(Index(model, col, row)));
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace m3gametest

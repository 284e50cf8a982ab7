// The five states of GamefieldModel. Each finishes its work in OnEnter and requests its
// successor as the very last step.

#include <string>
#include <unordered_map>

#include "engine/core/Random.h"
#include "m3core/Exceptions.h"
#include "m3core/events/data/ElementCreatedData.h"
#include "m3core/events/data/ElementMovedData.h"
#include "m3core/events/data/NoMatchesEventData.h"
#include "m3core/models/GamefieldModel.h"

namespace Tovrel::VantleM3::Models {

using Events::GamefieldEvent;
using Events::GamefieldEventType;
using Events::Data::ElementCreatedData;
using Events::Data::ElementMovedData;
using Events::Data::NoMatchesEventData;

namespace {

// Out of line: the message's temporaries would otherwise widen the check's stack frame, which
// every step of a cascade passes through.
[[noreturn]] void ThrowUnsettledCascade() {
    throw Exception("Gamefield cascade did not settle after " +
                    std::to_string(GamefieldModel::kMaxCascadeRounds) + " rounds of matches.");
}

}  // namespace

void GamefieldModel::AbstractGamefieldState::SwitchState(AbstractGamefieldState* nextState) {
    OnNextState.Raise(nextState);
}

void GamefieldModel::GenerateGamefieldState::OnEnter() {
    GamefieldModel& m = *gamefieldModel;
    const int cols = m.Cols();
    for (int col = 0; col < cols; ++col) {
        const int index = col;  // row 0
        if (m.gamefieldElements.at(static_cast<std::size_t>(index)) != nullptr)
            continue;
        IGamefieldElement* element = m.GetNewGameFieldElement(col, 0);
        m.gamefieldElements.at(static_cast<std::size_t>(index)) = element;
        if (m.HasGamefieldSubscribers()) {
            m.RaiseOnGamefieldUpdated(
                GamefieldEvent(GamefieldEventType::ElementCreated,
                               std::make_shared<ElementCreatedData>(index, element)));
        }
    }
    m.onlyTopRowFilled_ = true;
    SwitchState(fallGamefieldState);
}

void GamefieldModel::FallGamefieldState::OnEnter() {
    if (gamefieldModel->ProcessFall()) {
        SwitchState(generateGamefieldState);
    } else {
        SwitchState(checkMatchesGamefieldState);
    }
}

void GamefieldModel::FallGamefieldState::ProcessUserInput(const Inputs::UserInput& /*userInput*/) {
    throw NotImplementedException();
}

void GamefieldModel::CheckMatchesGamefieldState::OnEnter() {
    GamefieldModel& m = *gamefieldModel;
    bool processed = false;
    // One snapshot of the field serves the matchers until one of them finds something: each
    // matcher sees the field as the matches of the matchers before it left it.
    Snapshot state = Snapshot::Stale;
    std::vector<Matchers::MatchElementsData> matches;
    for (const auto& matcher : m.MatcherList()) {
        matches.clear();
        m.AppendMatches(*matcher, m.Cols(), m.Rows(), state, matches);
        if (matches.empty())
            continue;
        state = Snapshot::Stale;
        for (const auto& match : matches) {
            m.ProcessMatch(match);
            processed = true;
        }
    }
    if (processed || m.PostProcessMatches()) {
        m.consecutiveReshuffles_ = 0;
        // Refills that always make new matches (a generator with a single element type) would
        // cascade for ever: give up with an error, as the reshuffles do.
        if (m.cascadeRounds_ >= kMaxCascadeRounds) {
            m.cascadeRounds_ = 0;
            ThrowUnsettledCascade();
        }
        ++m.cascadeRounds_;
        SwitchState(fallGamefieldState);
        return;
    }
    m.cascadeRounds_ = 0;
    if (auto combination = m.GetFirstPossibleCombination()) {
        m.consecutiveReshuffles_ = 0;
        m.SendFirstPossibleCompination(std::move(combination));
        SwitchState(userInputGamefieldState);
        return;
    }
    if (m.consecutiveReshuffles_ >= kMaxConsecutiveReshuffles) {
        throw Exception("Gamefield has no possible move after 100 reshuffles.");
    }
    ++m.consecutiveReshuffles_;
    SwitchState(mixGameFieldState);
}

void GamefieldModel::UserInputGamefieldState::ProcessUserInput(const Inputs::UserInput& userInput) {
    GamefieldModel& m = *gamefieldModel;
    const int first = userInput.FirstElementIndex();
    const int second = userInput.SecondElementIndex();
    if (!m.NeighbourElements(first, second))
        return;
    auto& cells = m.gamefieldElements;
    IGamefieldElement*& a = cells[static_cast<std::size_t>(first)];
    IGamefieldElement*& b = cells[static_cast<std::size_t>(second)];
    std::swap(a, b);
    bool matched = false;
    try {
        matched = !m.GetMatches().empty();
    } catch (...) {
        std::swap(a, b);
        throw;
    }
    if (matched) {
        if (m.HasGamefieldSubscribers()) {
            // After the exchange, `b` holds what was in first and `a` what was in second.
            m.RaiseOnGamefieldUpdated(
                GamefieldEvent(GamefieldEventType::ElementMoved,
                               std::make_shared<ElementMovedData>(first, second, b)));
            m.RaiseOnGamefieldUpdated(
                GamefieldEvent(GamefieldEventType::ElementMoved,
                               std::make_shared<ElementMovedData>(second, first, a)));
        }
        SwitchState(checkMatchesGamefieldState);
        return;
    }
    std::swap(a, b);
    if (m.HasGamefieldSubscribers()) {
        m.RaiseOnGamefieldUpdated(
            GamefieldEvent(GamefieldEventType::NoMatches,
                           std::make_shared<NoMatchesEventData>(a, b, first, second)));
    }
}

void GamefieldModel::MixGameFieldState::OnEnter() {
    GamefieldModel& m = *gamefieldModel;
    auto& cells = m.gamefieldElements;
    const bool report = m.HasGamefieldSubscribers();
    // One record per element, kept in order of first insertion; a later exchange of the same
    // element replaces its record in place.
    std::vector<ElementMovedData> records;
    std::unordered_map<IGamefieldElement*, std::size_t> recordOf;
    auto record = [&](IGamefieldElement* element, int from, int to) {
        auto [it, added] = recordOf.emplace(element, records.size());
        if (added) {
            records.emplace_back(from, to, element);
        } else {
            records[it->second] = ElementMovedData(from, to, element);
        }
    };
    const int n = static_cast<int>(cells.size());
    for (int repetition = 0; repetition < n; ++repetition) {
        const int a = engine::Random::Range(0, n);
        const int b = engine::Random::Range(0, n);
        IGamefieldElement*& ca = cells[static_cast<std::size_t>(a)];
        IGamefieldElement*& cb = cells[static_cast<std::size_t>(b)];
        if (a == b || ca == nullptr || cb == nullptr)
            continue;
        std::swap(ca, cb);
        if (report) {
            record(cb, a, b);
            record(ca, b, a);
        }
    }
    for (const auto& r : records) {
        m.RaiseOnGamefieldUpdated(GamefieldEvent(GamefieldEventType::ElementMoved,
                                                 std::make_shared<ElementMovedData>(r)));
    }
    SwitchState(fallGamefieldState);
}

void GamefieldModel::MixGameFieldState::ProcessUserInput(const Inputs::UserInput& /*userInput*/) {
    throw NotImplementedException();
}

}  // namespace Tovrel::VantleM3::Models

#pragma once
// A breadth-first search over pours, with the game's rules written out again independently:
// a pour moves the giver's top run of equal coins as far as the receiver takes them (an empty
// receiver takes anything, a full one nothing, otherwise only its top colour), and the puzzle
// is solved when every bottle that holds anything holds four coins of one colour. It gives the
// shortest list of (giver, receiver) taps, or nothing when the row cannot be solved.

#include <map>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

namespace pour_solver {

using Row = std::vector<std::vector<int>>;
using Pours = std::vector<std::pair<int, int>>;

inline constexpr std::size_t kCapacity = 4;

inline bool Solved(const Row& row) {
    for (const auto& b : row) {
        if (b.empty())
            continue;
        if (b.size() != kCapacity)
            return false;
        for (int c : b) {
            if (c != b.front())
                return false;
        }
    }
    return true;
}

/// The row after pouring `from` into `to`; nothing when no coin would move.
inline std::optional<Row> Pour(const Row& row, std::size_t from, std::size_t to) {
    Row next = row;
    auto& a = next[from];
    auto& b = next[to];
    bool moved = false;
    while (!a.empty() && (b.empty() || (b.size() < kCapacity && b.back() == a.back()))) {
        b.push_back(a.back());
        a.pop_back();
        moved = true;
    }
    if (!moved)
        return std::nullopt;
    return next;
}

inline std::optional<Pours> Solve(const Row& start) {
    std::map<Row, std::pair<Row, std::pair<int, int>>> cameFrom;
    std::queue<Row> open;
    open.push(start);
    cameFrom.emplace(start, std::make_pair(start, std::make_pair(-1, -1)));
    while (!open.empty()) {
        Row row = open.front();
        open.pop();
        if (Solved(row)) {
            Pours pours;
            while (row != start) {
                const auto& [previous, pour] = cameFrom.at(row);
                pours.insert(pours.begin(), pour);
                row = previous;
            }
            return pours;
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            for (std::size_t j = 0; j < row.size(); ++j) {
                if (i == j)
                    continue;
                std::optional<Row> next = Pour(row, i, j);
                if (next && !cameFrom.count(*next)) {
                    cameFrom.emplace(*next, std::make_pair(row, std::make_pair(int(i), int(j))));
                    open.push(*next);
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace pour_solver

/*
 * Reads the lines of a dialog from JSON and keeps each dialog loaded by name in memory. Load looks
 * in its cache and calls FromFile only on a miss, while a direct call to FromFile reads the file
 * each time. Lines keep the order of the file, which is the order they are played in.
 */
#include "dialogs/DialogData.h"

#include <map>
#include <memory>

#include "engine/io/AssetError.h"
#include "engine/io/Json.h"

DialogData DialogData::FromFile(const std::string& path) {
    const engine::JsonFile file = engine::LoadJsonFile(path);
    const engine::Json& lines = engine::RequireMember(file.root, "characterDialogs", file.name);
    if (!lines.is_array())
        engine::ThrowFieldError(
            file.name, "characterDialogs",
            "expected an array (found " + engine::DescribeJsonValue(lines) + ")");
    std::vector<CharacterDialog> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Names the entry in error messages, such as characterDialogs[2] for the third line.
        const std::string where = "characterDialogs[" + std::to_string(i) + "]";
        const std::string who =
            engine::RequireField<std::string>(lines[i], "character", file.name + " " + where);
        const auto character = CharacterFromName(who);
        if (!character)
            engine::ThrowFieldError(file.name, where + ".character",
                                    "unknown character '" + who + "'");
        out.emplace_back(
            *character,
            engine::RequireField<std::string>(lines[i], "animation", file.name + " " + where),
            engine::RequireField<std::string>(lines[i], "frazeKey", file.name + " " + where),
            engine::RequireField<std::string>(lines[i], "audioKey", file.name + " " + where));
    }
    return DialogData(std::move(out));
}

const DialogData* DialogData::Load(const std::string& name) {
    static std::map<std::string, std::unique_ptr<DialogData>> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        // The file is parsed before anything enters the map, so a failed read leaves no entry and
        // the next call tries again.
        auto data = std::make_unique<DialogData>(
            FromFile(engine::AssetFolder::Path() + "/dialogs/" + name + ".json"));
        it = loaded.emplace(name, std::move(data)).first;
    }
    // The map owns the object and drops no entry, so callers may keep the pointer but must not
    // delete it.
    return it->second.get();
}

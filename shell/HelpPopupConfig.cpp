/*
 * Turns JSON files of help pages into configurations. FromFile reads one file field by field and
 * stops at the first bad one. LoadAll runs it over the help folder on its first call and hands
 * back the same list afterwards.
 */
#include "shell/HelpPopupConfig.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/io/AssetError.h"
#include "engine/io/Json.h"

HelpPopupConfig HelpPopupConfig::FromFile(const std::string& path) {
    const engine::JsonFile file = engine::LoadJsonFile(path);
    HelpPopupConfig config;
    config.nameScene = engine::RequireField<std::string>(file.root, "nameScene", file.name);
    const engine::Json& pages = engine::RequireMember(file.root, "helpInformation", file.name);
    if (!pages.is_array())
        engine::ThrowFieldError(
            file.name, "helpInformation",
            "expected an array (found " + engine::DescribeJsonValue(pages) + ")");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Error location down to the page, counted from 0: the second page gives
        // "helpInformation[1]" after the file name.
        const std::string where = file.name + " helpInformation[" + std::to_string(i) + "]";
        Information page;
        page.sprite =
            engine::Sprite::Load(engine::RequireField<std::string>(pages[i], "sprite", where));
        page.titleKey = engine::RequireField<std::string>(pages[i], "titleKey", where);
        config.helpInformation.push_back(std::move(page));
    }
    return config;
}

const std::vector<const HelpPopupConfig*>& HelpPopupConfig::LoadAll() {
    // Each configuration has its own heap allocation, so the raw pointers in `all` stay valid when
    // this vector grows.
    static std::vector<std::unique_ptr<HelpPopupConfig>> kept;
    static std::vector<const HelpPopupConfig*> all;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        std::vector<std::filesystem::path> files;
        const std::filesystem::path dir =
            std::filesystem::path(engine::AssetFolder::Path()) / "help";
        // With an error code, a folder that cannot be opened gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().extension() == ".json")
                files.push_back(entry.path());
        }
        // Directory order is unspecified; sorting fixes which file wins when two name the same
        // scene.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            kept.push_back(std::make_unique<HelpPopupConfig>(FromFile(f.string())));
            all.push_back(kept.back().get());
        }
    }
    return all;
}

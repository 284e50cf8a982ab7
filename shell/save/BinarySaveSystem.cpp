/*
 * Turns a SaveData record into a binary object graph and back, and guards the file that holds it.
 * Encode writes the graph record by record with fixed ids; Decode parses the bytes, then checks
 * the type of the root and of the members it reads before building a record. Save and Load add the
 * file access and translate engine errors into SaveError kinds. LoadOrRecover picks its reaction
 * by that kind, and shares _savingRefused with Save: once it is set, Save throws before touching
 * the disk.
 */
#include "shell/save/BinarySaveSystem.h"

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "engine/io/Nrbf.h"

namespace {

using engine::nrbf::BinaryType;
using engine::nrbf::MemberInfo;
using engine::nrbf::MemberType;
using engine::nrbf::Object;
using engine::nrbf::PrimitiveType;
using engine::nrbf::Value;

// The ids the standard writer hands out for this graph: the root, then the library, then the
// objects in the order it reaches them.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kItemsId = 4;
// Strings are numbered upwards from here, so the third scene name gets id 7.
constexpr std::int32_t kFirstStringId = 5;

MemberType Int32Member() {
    MemberType t;
    t.binaryType = BinaryType::Primitive;
    t.primitive = PrimitiveType::Int32;
    return t;
}

// Being noreturn, this lets callers use a pointer or optional right after the check that would
// have called it.
[[noreturn]] void Corrupt(SaveError::Kind kind, const std::string& path, const std::string& why) {
    throw SaveFileCorrupt(kind, path, why);
}

// Tells a missing member from one of the wrong type, so the error text names which of the two was
// found.
std::int32_t RequireInt32(const Object& o, const char* member, const std::string& path) {
    const Value* v = o.Member(member);
    if (v == nullptr) {
        Corrupt(SaveError::Kind::Type, path, o.ClassName() + " has no member " + member);
    }
    const auto i = v->AsInt32();
    if (!i) {
        Corrupt(SaveError::Kind::Type, path,
                o.ClassName() + "." + member + " is not a 32-bit integer");
    }
    return *i;
}

// Checks the list's own fields before touching its array, and copies the strings out, so the
// result does not depend on the decoded graph.
std::shared_ptr<StringList> ReadList(const Value& member, const std::string& path) {
    if (member.IsNull()) {
        // Not what this game writes, but a record with no list is a record with no progress.
        return std::make_shared<StringList>();
    }
    const Object* list = member.object;
    // The prefix must match at position 0. It stops after the element type's name, so the library
    // details that follow it in the stored name may differ from kListTypeName.
    if (member.kind != Value::Kind::Object || list == nullptr ||
        list->kind != Object::Kind::Class ||
        list->ClassName().rfind("System.Collections.Generic.List`1[[System.String", 0) != 0) {
        Corrupt(SaveError::Kind::Type, path, "SavingScenes is not a list of strings");
    }
    const std::int32_t size = RequireInt32(*list, "_size", path);
    const std::int32_t version = RequireInt32(*list, "_version", path);
    const Value* itemsValue = list->Member("_items");
    if (itemsValue == nullptr) {
        Corrupt(SaveError::Kind::Type, path, "the list of scenes has no member _items");
    }
    const Object* items = itemsValue->object;
    if (itemsValue->IsNull() || items == nullptr || items->kind != Object::Kind::Array ||
        items->dimensions.size() != 1 || !items->primitiveBytes.empty()) {
        Corrupt(SaveError::Kind::Type, path, "the list's _items is not an array of strings");
    }
    // The array is as long as the list's capacity, so _size may be smaller: 3 names in an array of
    // 4 pass, 5 do not. The check also keeps the loop below inside the array.
    if (size < 0 || size > items->length) {
        Corrupt(SaveError::Kind::Type, path,
                "the list's _size " + std::to_string(size) + " does not fit its array of " +
                    std::to_string(items->length));
    }
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(size));
    // Slots from _size onwards are spare capacity and are not looked at; a null before that point
    // is an error.
    for (std::int32_t i = 0; i < size; ++i) {
        const std::string* text = items->Element(i).AsString();
        if (text == nullptr) {
            Corrupt(SaveError::Kind::Type, path,
                    "entry " + std::to_string(i) + " of the list of scenes is not a string");
        }
        names.push_back(*text);
    }
    // The array length becomes the capacity and the stored counter is kept, so encoding an
    // unchanged list again writes the same two numbers.
    return std::make_shared<StringList>(StringList::FromStored(
        std::move(names), static_cast<std::int32_t>(items->length), version));
}

}  // namespace

// Rethrows the engine's error as SaveError, the type LoadOrRecover catches to learn that the file
// is still in place.
std::string MoveUnreadableAside(const std::string& path) {
    try {
        return engine::File::MoveAside(path, ".unreadable");
    } catch (const engine::FileError& e) {
        throw SaveError(SaveError::Kind::Io, path, e.reason());
    }
}

BinarySaveSystem::BinarySaveSystem() : _filePath(engine::DataFolder::Location() + "/Save.dat") {}

std::string BinarySaveSystem::Encode(const SaveData& data) {
    // A record whose list pointer is null is written like one with an empty list: capacity 0,
    // count 0, counter 0.
    static const StringList kEmpty;
    const StringList& list = data.SavingScenes ? *data.SavingScenes : kEmpty;

    MemberType listType;
    listType.binaryType = BinaryType::SystemClass;
    listType.className = kListTypeName;
    MemberType arrayType;
    arrayType.binaryType = BinaryType::StringArray;

    engine::nrbf::Writer w;
    w.SerializationHeader(kRootId);
    w.BinaryLibrary(kLibraryId, kLibraryName);
    // The values that follow carry no names, so they must be written in the order in which the
    // members are declared here.
    w.ClassWithMembersAndTypes(
        kRootId, "SaveData",
        {MemberInfo{"Money", Int32Member()}, MemberInfo{"LanguageIndex", Int32Member()},
         MemberInfo{"SavingScenes", listType}},
        kLibraryId);
    w.Int32(data.Money);
    w.Int32(data.LanguageIndex);
    // The root holds just a reference to the list, whose own record follows once the root's three
    // values are complete. The list refers to its array in the same way.
    w.MemberReference(kListId);
    w.SystemClassWithMembersAndTypes(
        kListId, kListTypeName,
        {MemberInfo{"_items", arrayType}, MemberInfo{"_size", Int32Member()},
         MemberInfo{"_version", Int32Member()}});
    w.MemberReference(kItemsId);
    w.Int32(list.Count());
    w.Int32(list.Version());
    // The array is declared with the capacity, not the count, so it needs exactly that many
    // entries: the names first, then nulls. Five names at capacity 8 give five strings and three
    // nulls.
    w.ArraySingleString(kItemsId, list.Capacity());
    std::int32_t id = kFirstStringId;
    for (const std::string& name : list) {
        w.BinaryObjectString(id++, name);
    }
    w.Nulls(list.Capacity() - list.Count());
    w.MessageEnd();
    return w.Take();
}

SaveData BinarySaveSystem::Decode(const std::string& bytes, const std::string& path) {
    engine::nrbf::Graph graph;
    try {
        graph = engine::nrbf::Decode(bytes);
    } catch (const engine::nrbf::NrbfError& e) {
        Corrupt(SaveError::Kind::Format, path, std::string("cannot decode: ") + e.what());
    }
    // Tested before the type, since there is no object to inspect. It is thrown as a plain
    // SaveError, not SaveFileCorrupt, so LoadOrRecover does not move the file aside.
    if (graph.root == nullptr) {
        throw SaveError(SaveError::Kind::NoRecord, path, "the stored root is null");
    }
    const Object& root = *graph.root;
    if (root.kind != Object::Kind::Class || root.ClassName() != "SaveData") {
        Corrupt(
            SaveError::Kind::Type, path,
            "the stored root is not a SaveData record" +
                (root.kind == Object::Kind::Class ? " but " + root.ClassName() : std::string()));
    }
    const std::int32_t money = RequireInt32(root, "Money", path);
    const std::int32_t language = RequireInt32(root, "LanguageIndex", path);
    const Value* scenes = root.Member("SavingScenes");
    if (scenes == nullptr) {
        Corrupt(SaveError::Kind::Type, path, "SaveData has no member SavingScenes");
    }
    return SaveData(money, language, ReadList(*scenes, path));
}

void BinarySaveSystem::Save(const SaveData& data) {
    // Comes first so that a file LoadOrRecover could neither read nor move aside is not replaced
    // by the new record.
    if (!_savingRefused.empty()) {
        throw SaveError(SaveError::Kind::Io, _filePath, "not saved: " + _savingRefused);
    }
    // The whole record is encoded in memory first, so a failure while encoding leaves the disk
    // untouched.
    const std::string bytes = Encode(data);
    try {
        engine::File::CreateFolders(engine::File::FolderOf(_filePath));
        engine::File::WriteAtomic(_filePath, bytes);
    } catch (const engine::FileError& e) {
        throw SaveError(SaveError::Kind::Io, _filePath, e.reason());
    }
}

SaveData BinarySaveSystem::Load() {
    if (!engine::File::Exists(_filePath)) {
        return SaveData();
    }
    std::string bytes;
    try {
        // The size limit has its own handler ahead of the general one because the outcomes differ:
        // SaveFileCorrupt makes LoadOrRecover move the file aside, while Io makes it leave the
        // file and block saving.
        bytes = engine::File::ReadAll(_filePath, kMaxFileBytes);
    } catch (const engine::FileTooLarge& e) {
        throw SaveFileCorrupt(SaveError::Kind::Format, _filePath,
                              "too large for a saved game, not read: " + e.reason());
    } catch (const engine::FileError& e) {
        throw SaveError(SaveError::Kind::Io, _filePath, e.reason());
    }
    return Decode(bytes, _filePath);
}

// Falls through to the default record after every failure it catches; the handlers differ in what
// happens to the file and to later saves. SaveFileCorrupt must be caught before its base
// SaveError, or damaged files would be treated as unreadable ones and block saving.
SaveData BinarySaveSystem::LoadOrRecover() {
    engine::File::RemoveTemporaries(_filePath);
    try {
        return Load();
    } catch (const SaveFileCorrupt& e) {
        // Collects the outcome of the move so that one log entry can give both the damage and
        // where the file is now.
        std::string where;
        try {
            where = "moved to " + MoveUnreadableAside(_filePath);
        } catch (const SaveError& m) {
            // Still in place: saving over it would destroy it.
            _savingRefused =
                std::string("the damaged save file could not be moved aside: ") + m.what();
            where = "could not be moved aside (" + std::string(m.what()) +
                    "), so nothing will be saved over it during this run";
        }
        engine::Log::Error(std::string("The save file cannot be read, starting anew: ") + e.what() +
                           "; the file " + where);
    } catch (const SaveError& e) {
        // A null root means there is no progress to protect, so saving stays allowed and the next
        // Save replaces the file. Other kinds arriving here leave the content unknown, so saving
        // is blocked.
        if (e.kind() != SaveError::Kind::NoRecord) {
            RefuseSaving(e.what());
        } else {
            engine::Log::Warning(std::string("The save file holds no record, starting anew: ") +
                                 e.what());
        }
    } catch (const std::exception& e) {
        // Errors outside the SaveError family, such as running out of memory, say nothing about
        // the file's content, so it is protected as well.
        RefuseSaving(e.what());
    }
    return SaveData();
}

void BinarySaveSystem::RefuseSaving(const std::string& why) {
    // A non-empty text is itself the flag that Save tests, and Save repeats it in its error. The
    // fixed words around the reason keep it non-empty even when `why` is empty.
    _savingRefused =
        std::string("the save file could not be read at start (") + why + "); it is kept as it is";
    engine::Log::Error("The save file could not be read, starting anew without saving: " + why +
                       "; the file is left as it is and nothing will be saved over it during "
                       "this run");
}

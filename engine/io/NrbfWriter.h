#pragma once
// Writing records of the binary object format, laid out the way the standard writer does; the
// caller writes the member values of each class record in order right after it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/NrbfRecords.h"

namespace engine::nrbf {

class Writer {
  public:
    /// Record type 0; the standard writer always uses header id -1, version 1.0.
    void SerializationHeader(std::int32_t rootId, std::int32_t headerId = -1);
    void BinaryLibrary(std::int32_t libraryId, std::string_view name);
    void ClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                  const std::vector<MemberInfo>& members, std::int32_t libraryId);
    void SystemClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                        const std::vector<MemberInfo>& members);
    void ArraySingleString(std::int32_t objectId, std::int32_t length);
    void BinaryObjectString(std::int32_t objectId, std::string_view value);
    void MemberReference(std::int32_t idRef);
    /// `count` null slots: ObjectNull for one, ObjectNullMultiple256 up to 255,
    /// ObjectNullMultiple beyond; nothing for 0.
    void Nulls(std::int32_t count);
    void MessageEnd();

    /// A member value of a primitive member, raw.
    void Int32(std::int32_t value);

    const std::string& Bytes() const { return out_; }
    std::string Take() { return std::move(out_); }

  private:
    void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    void String(std::string_view s);
    void ClassInfo(std::int32_t objectId, std::string_view className,
                   const std::vector<MemberInfo>& members);
    void MemberTypeInfo(const std::vector<MemberInfo>& members);

    std::string out_;
};

}  // namespace engine::nrbf

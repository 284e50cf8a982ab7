#pragma once
// The error of a configuration asset that cannot be used. Its text names the file and, when
// one is at fault, the field: "assets/matchers/line3.json: field 'pattern': expected an array
// of integers". A game cannot go on without its assets: an AssetError that escapes the code
// the engine called is kept as the run's fatal failure (engine/core/ErrorPolicy.h).

#include <string>
#include <utility>

#include "engine/core/ErrorPolicy.h"
// Most readers of assets want both the error and the folder.
#include "engine/io/AssetFolder.h"

namespace engine {

class AssetError : public FatalError {
  public:
    using FatalError::FatalError;
    /// "<file>: field '<field>': <problem>", or "<file>: <problem>" when no field is at fault.
    AssetError(std::string file, std::string field, const std::string& problem)
        : FatalError(file + (field.empty() ? "" : ": field '" + field + "'") + ": " + problem),
          file_(std::move(file)),
          field_(std::move(field)) {}

    /// The file and the field at fault (empty when not known).
    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }

  private:
    std::string file_;
    std::string field_;
};

}  // namespace engine

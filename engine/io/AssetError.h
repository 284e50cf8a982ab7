#pragma once
// The error of a configuration asset that cannot be used. Its text names the file and, when
// one is at fault, the field: "assets/matchers/line3.json: field 'pattern': expected an array
// of integers".

#include <stdexcept>
#include <string>
#include <utility>

// Most readers of assets want both the error and the folder.
#include "engine/io/AssetFolder.h"

namespace engine {

class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    /// "<file>: field '<field>': <problem>", or "<file>: <problem>" when no field is at fault.
    AssetError(std::string file, std::string field, const std::string& problem)
        : std::runtime_error(file + (field.empty() ? "" : ": field '" + field + "'") + ": " +
                             problem),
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

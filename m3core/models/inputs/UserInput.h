#pragma once

namespace Tovrel::VantleM3::Models::Inputs {

/// One swap request, handed to the current state.
class UserInput {
  public:
    UserInput(int firstElementIndex, int secondElementIndex)
        : firstElementIndex_(firstElementIndex), secondElementIndex_(secondElementIndex) {}

    int FirstElementIndex() const { return firstElementIndex_; }
    int SecondElementIndex() const { return secondElementIndex_; }

  private:
    int firstElementIndex_;
    int secondElementIndex_;
};

}  // namespace Tovrel::VantleM3::Models::Inputs

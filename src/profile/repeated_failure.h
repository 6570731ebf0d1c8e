// A failure that repeats while a server stays away: logged in full the first time, then only
// at the 2nd, 4th, 8th ... time in a row with the count, and once when it ends.
#pragma once

#include <string>

namespace bs {

class RepeatedFailure {
public:
    explicit RepeatedFailure(std::string what) : what_(std::move(what)) {}

    // One more failure in a row; logs it when its count is 1 or a power of two.
    void failed(const std::string& detail);
    // The attempt worked: logs how many failed before it, if any, and starts the count again.
    void succeeded();
    int inRow() const { return inRow_; }
    // The text failed() writes for the failure number `count` in a row; empty when that one is
    // not written.
    std::string lineFor(int count, const std::string& detail) const;

private:
    std::string what_;
    int inRow_ = 0;
};

}  // namespace bs

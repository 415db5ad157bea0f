/*
 * Keeps program states in frame order within a fixed capacity, so that a seek can start from a
 * near one. States are added only at the back, and a full list is thinned by doubling the spacing.
 */
#include "session/keyframes.h"

#include <algorithm>

#include "app/globals.h"

size_t keyframeCapacity() {
    return KEYFRAME_BUDGET_BYTES / programStateBytes();
}

void clearKeyframes(Keyframes& keyframes) {
    keyframes.spacing = FIRST_KEYFRAME_SPACING;
    keyframes.kept.clear();
}

namespace {

// Every other kept state goes: those off the doubled spacing.
void thinOut(Keyframes& k) {
    k.spacing *= 2;
    const int32_t spacing = k.spacing;
    // With 0, 16, 32 and 48 kept, a spacing of 32 leaves 0 and 32.
    k.kept.erase(
        std::remove_if(k.kept.begin(), k.kept.end(),
                       [spacing](const ProgramState& s) { return s.frameCount % spacing != 0; }),
        k.kept.end());
}

} // namespace

void offerKeyframe(Keyframes& k) {
    if (frameCount % k.spacing != 0)
        return;
    // A frame run again after a seek back is already covered; skipping it keeps the order that the
    // binary search needs.
    if (!k.kept.empty() && k.kept.back().frameCount >= frameCount)
        return;
    while (k.kept.size() >= k.capacity) {
        const size_t before = k.kept.size();
        thinOut(k);
        if (frameCount % k.spacing != 0)
            return;
        // Frame 0 fits any spacing, so thinning may free nothing; without this the loop could go
        // on doubling.
        if (k.kept.size() == before)
            return;
    }
    k.kept.emplace_back();
    captureProgramState(k.kept.back());
}

const ProgramState* keyframeAtOrBefore(const Keyframes& k, int32_t frame) {
    auto after =
        std::upper_bound(k.kept.begin(), k.kept.end(), frame,
                         [](int32_t f, const ProgramState& s) { return f < s.frameCount; });
    return after == k.kept.begin() ? nullptr : &*(after - 1);
}

void dropKeyframesAfter(Keyframes& k, int32_t frame) {
    while (!k.kept.empty() && k.kept.back().frameCount > frame)
        k.kept.pop_back();
}

// Perlin noise drives camera shake and other wobbles: it must stay in [0, 1], move smoothly, vary, and give
// the same value for the same point every time.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/math/Perlin.h"

namespace {

using Engine::PerlinNoise;

TEST(PerlinNoise, StaysWithinZeroToOneAndCoversMostOfThatRange) {
    float lo = 1, hi = 0;
    double sum = 0, sumSq = 0;
    int n = 0;
    for (float y = -40.0f; y <= 40.0f; y += 0.0731f)
        for (float x = -40.0f; x <= 40.0f; x += 0.0917f) {
            const float v = PerlinNoise(x, y);
            ASSERT_GE(v, 0.0f) << x << ", " << y;
            ASSERT_LE(v, 1.0f) << x << ", " << y;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            sumSq += double(v) * v;
            ++n;
        }
    const double mean = sum / n, spread = std::sqrt(sumSq / n - mean * mean);
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    EXPECT_NEAR(mean, 0.5, 0.05);
    EXPECT_GT(spread, 0.08);
}

TEST(PerlinNoise, IsHalfAtLatticePointsAndVariesBetweenThem) {
    std::vector<float> cellCentres;
    for (int y = -5; y <= 5; ++y)
        for (int x = -5; x <= 5; ++x) {
            EXPECT_FLOAT_EQ(PerlinNoise(float(x), float(y)), 0.5f) << x << ", " << y;
            cellCentres.push_back(PerlinNoise(x + 0.5f, y + 0.5f));
        }
    int distinct = 0;
    for (float v : cellCentres) distinct += std::fabs(v - cellCentres.front()) > 1e-3f;
    EXPECT_GT(distinct, int(cellCentres.size()) / 2);
}

// Camera shake samples separate channels along lines x = seed + k; each must wobble over time.
TEST(PerlinNoise, VariesAlongEveryChannelLine) {
    for (float seed : {0.0f, 17.0f, 123.456f}) {
        for (int k = 0; k < 6; ++k) {
            float lo = 1, hi = 0;
            for (float t = 0; t < 20; t += 0.05f) {
                const float v = PerlinNoise(seed + k, t);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            EXPECT_GT(hi - lo, 0.1f) << "seed " << seed << " channel " << k;
        }
    }
}

// Small steps give small changes everywhere, including across cell borders, the origin, and the wrap of the
// lattice hash after 256 cells.
TEST(PerlinNoise, IsContinuous) {
    constexpr float kStep = 1e-3f;
    constexpr float kMaxSlope = 3.0f;  // per unit of distance
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-300, 300), angle(0, 6.2831853f);
    std::vector<std::pair<float, float>> starts;
    for (int i = 0; i < 20000; ++i) starts.push_back({coord(rng), coord(rng)});
    for (float c : {0.0f, 1.0f, -1.0f, -2.0f, 255.0f, 256.0f, -256.0f}) {
        starts.push_back({c - kStep / 2, 0.3f});
        starts.push_back({0.3f, c - kStep / 2});
        starts.push_back({c - kStep / 2, c - kStep / 2});
    }
    for (auto [x, y] : starts) {
        const float a = angle(rng);
        const float dx = kStep * std::cos(a), dy = kStep * std::sin(a);
        const float change = std::fabs(PerlinNoise(x + dx, y + dy) - PerlinNoise(x, y));
        ASSERT_LE(change, kMaxSlope * kStep) << "at " << x << ", " << y;
    }
    // Straight across cell borders, on both sides of the origin.
    for (float border : {-3.0f, -1.0f, 0.0f, 1.0f, 2.0f})
        for (float other : {0.2f, 0.7f, -0.4f}) {
            EXPECT_NEAR(PerlinNoise(border - 1e-4f, other), PerlinNoise(border + 1e-4f, other), 1e-3f) << border;
            EXPECT_NEAR(PerlinNoise(other, border - 1e-4f), PerlinNoise(other, border + 1e-4f), 1e-3f) << border;
        }
}

// The slope itself changes smoothly, also across cell borders: a shaking camera must not kick there.
TEST(PerlinNoise, HasNoKinksAcrossCellBorders) {
    constexpr float h = 0.01f;
    constexpr float kMaxSecondDifference = 20 * h * h;
    auto secondDifferenceX = [](float x, float y) {
        return std::fabs(PerlinNoise(x + h, y) - 2 * PerlinNoise(x, y) + PerlinNoise(x - h, y));
    };
    auto secondDifferenceY = [](float x, float y) {
        return std::fabs(PerlinNoise(x, y + h) - 2 * PerlinNoise(x, y) + PerlinNoise(x, y - h));
    };
    for (int border = -8; border <= 8; ++border)
        for (float other = -2.0f; other < 2.0f; other += 0.037f) {
            ASSERT_LE(secondDifferenceX(float(border), other), kMaxSecondDifference) << border << ", " << other;
            ASSERT_LE(secondDifferenceY(other, float(border)), kMaxSecondDifference) << other << ", " << border;
        }
}

TEST(PerlinNoise, GivesTheSameValueForTheSamePointInAnyOrder) {
    std::vector<float> forward;
    for (int i = 0; i < 500; ++i) forward.push_back(PerlinNoise(i * 0.37f - 90, i * -0.61f + 13));
    for (int i = 499; i >= 0; --i) EXPECT_EQ(PerlinNoise(i * 0.37f - 90, i * -0.61f + 13), forward[i]) << i;
    EXPECT_NE(PerlinNoise(3.3f, 7.7f), PerlinNoise(7.7f, 3.3f));
}

}  // namespace

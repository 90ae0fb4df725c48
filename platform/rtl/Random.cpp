/*
 * Draws and reseeds through one engine, created on first use and guarded by its mutex, so threads
 * can share it. Until Randomize runs, the engine has its default seed, and the numbers repeat from
 * run to run.
 */
#include "platform/rtl/Random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

struct TGenerator
{
    std::mutex Lock;
    std::mt19937 Engine;
};

TGenerator &Generator()
{
    static TGenerator generator;
    return generator;
}

} // namespace

void Randomize()
{
    TGenerator &generator = Generator();
    const std::lock_guard<std::mutex> guard(generator.Lock);
    generator.Engine.seed(std::mt19937::result_type(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int Random(int range)
{
    if (range <= 0)
        return 0;
    TGenerator &generator = Generator();
    const std::lock_guard<std::mutex> guard(generator.Lock);
    return std::uniform_int_distribution<int>(0, range - 1)(generator.Engine);
}

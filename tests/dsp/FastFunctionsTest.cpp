#include "dsp/FastFunctions.h"

#include "dsp/EngineSettings.h"
#include "dsp/FastCompressorEngine.h"
#include "dsp/FastEngineArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
/** A lane-wise function against its definition in long double, over [from, to]. */
struct MathCase
{
    std::string name;
    std::function<Double2 (Double2)> function;
    std::function<long double (long double)> definition;
    double from, to;
    /** Allowed error relative to max (|definition|, floor). */
    double tolerance, floor;
};

long double raisedCosineOf (long double a)
{
    return (1.0L - std::cos (3.14159265358979323846264338327950288L * a)) * 0.5L;
}

/** An envelope's step c = 1 - K for a time of 1 / u samples, from 1 - e^-u (long double keeps
    c's own precision, which 1 - e^-u in doubles would lose). */
long double releaseStepOf (long double u)
{
    return -std::expm1 (u == 0.0L ? -0.0L : -u);
}

long double attackStepOf (long double u)
{
    return raisedCosineOf (releaseStepOf (u));
}

std::vector<MathCase> mathCases()
{
    const auto releaseLanes = lanes::allLanes<Double2> (false), attackLanes = lanes::allLanes<Double2> (true);
    const auto softplusOf = [] (Double2 x) {
        Double2 decay;
        return lanes::softplus (x, decay);
    };

    return {
        { "exp", [] (Double2 x) { return lanes::exponential (x); }, [] (long double x) { return std::exp (x); }, -700.0, 700.0, 4e-16, 0.0 },
        { "log", [] (Double2 x) { return lanes::logarithm (x); }, [] (long double x) { return std::log (x); }, 1e-300, 1e300, 4e-16, 0.7 },
        { "scaledLog", [] (Double2 x) { return lanes::scaledLog<8> (x, -0.27, lanes::broadcast<Double2> (0.5)); },
          [] (long double x) { return -0.27L * std::log (x) + 0.5L; }, 1.0, 5000.0, 6e-16, 1.0 },
        // the series to r^3: ln x within 5.8e-12
        { "scaledLog, four terms", [] (Double2 x) { return lanes::scaledLog<4> (x, -0.27, lanes::broadcast<Double2> (0.5)); },
          [] (long double x) { return -0.27L * std::log (x) + 0.5L; }, 1.0, 5000.0, 0.27 * 5.8e-12 + 6e-16, 1.0 },
        // ln (e^x + 1) as the plain engine writes it: exact to an ulp of 1 where the sum rounds
        { "softplus", softplusOf, [] (long double x) { return std::log1p (std::exp (x)); }, -30.0, 60.0, 4e-16, 1.0 },
        { "raisedCosine", [] (Double2 a) { return lanes::raisedCosine (a); }, raisedCosineOf, 0.0, 1.0, 1e-15, 1e-3 },
        // relative to the step, within the fit (u up to 1/5) and beyond it
        { "timeStep, release", [=] (Double2 u) { return lanes::timeStep (u, lanes::releaseStepFit, releaseLanes); }, releaseStepOf,
          0.0, 3.0, 1.5e-15, 1e-300 },
        { "timeStep, attack", [=] (Double2 u) { return lanes::timeStep (u, lanes::attackStepFit, attackLanes); }, attackStepOf, 0.0,
          3.0, 5e-11, 1e-300 },
    };
}
} // namespace

TEST (FastFunctions, FunctionsMatchTheirDefinitionsToAFewUlp)
{
    constexpr int numPoints = 4001;

    for (const auto& c : mathCases())
    {
        double worst = 0.0, worstAt = 0.0;

        for (int i = 0; i < numPoints; ++i)
        {
            // log spans its range geometrically, everything else linearly
            const double t = i / (numPoints - 1.0);
            const double x = c.name == "log" ? c.from * std::pow (c.to / c.from, t) : c.from + (c.to - c.from) * t;
            const double y = c.function (Double2 { x, x })[0];
            const long double exact = c.definition (x);
            const double error = static_cast<double> (std::fabs (y - exact) / std::fmax (std::fabs (exact), c.floor));

            if (error > worst)
                worst = error, worstAt = x;
        }

        EXPECT_LE (worst, c.tolerance) << c.name << " at " << worstAt;
    }
}

TEST (FastFunctions, ALaneDependsOnItsOwnInputOnly)
{
    // blocks render the same bits as single frames only if a lane's result never depends on
    // what shares its vector: inputs on either side of every branch, alone and mixed
    const double inputs[] = { -2.0, -0.5, 0.1, 0.3, 0.5, 3.0, 12.0, 45.0 };
    const auto attackLanes = lanes::allLanes<Double2> (true);

    for (double a : inputs)
    {
        for (double b : inputs)
        {
            const auto both = [&] (auto f) { return f (Double2 { a, b }); };
            const auto alone = [&] (auto f) { return Double2 { f (Double2 { a, a })[0], f (Double2 { b, b })[1] }; };
            const auto step = [&] (Double2 u) { return lanes::timeStep (u, lanes::attackStepFit, attackLanes); };
            const auto softplusOf = [] (Double2 x) {
                Double2 decay;
                const Double2 y = lanes::softplus (x, decay);
                // beyond 40 the decay may read 0 or e^-40 and is ignored: compare the rest
                return y + lanes::select<Double2> (x > 40.0, Double2 {}, decay);
            };

            for (int lane = 0; lane < 2; ++lane)
            {
                if (a >= 0.0 && b >= 0.0)
                {
                    EXPECT_EQ (both (step)[lane], alone (step)[lane]) << a << ", " << b;
                }

                EXPECT_EQ (both (softplusOf)[lane], alone (softplusOf)[lane]) << a << ", " << b;
            }
        }
    }
}

TEST (FastFunctions, TimeStepsFollowThePlainStageOverEveryTimeTheEngineReaches)
{
    // every reduction share g from none to full, so every time in samples a progressive stage
    // can take, at every timing and sample rate: the kernels' steps against the plain stage's
    // 1 - K. Allowed: the attack fit's relative 3.8e-11, and the plain stage's own rounding of K
    // near 1 (an ulp or two of 1, which is the larger error for long times).
    constexpr double relativeTolerance = 5e-11, absoluteTolerance = 4.5e-16;
    constexpr int numShares = 4001;

    for (auto timing : { Timing::fast, Timing::slow, Timing::automatic })
    {
        for (double rate : { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        {
            FastCompressorEngine engine;
            engine.setup (timing, rate, 1.0);
            const auto& s = engine.getState();
            const auto settings = EngineSettings::derive (timing, rate, 1.0);
            for (int stageIndex = 0; stageIndex < numStages; ++stageIndex)
            {
                VariMuStage stage;
                settings.configureStage (stage, stageIndex);
                const int lane = FastEngineState::detectorLane (stageIndex);

                for (int i = 0; i < numShares; ++i)
                {
                    const double g = i / (numShares - 1.0);
                    stage.updateTimeCoefficients (g);
                    const auto stepOf = [&] (const double* slope, const double* offset, const double (&fit)[8], bool isAttack) {
                        const Double2 u = FastStageArithmetic<Double2>::inverseTime (lanes::broadcast<Double2> (g), lanes::broadcast<Double2> (slope[lane]),
                                                                                     lanes::broadcast<Double2> (offset[lane]));
                        return lanes::timeStep (u, fit, lanes::allLanes<Double2> (isAttack))[0];
                    };
                    const double expected[] = { 1.0 - VariMuStage::attackWeight (stage.attackCoef), 1.0 - stage.releaseCoef };
                    const double steps[] = { stepOf (s.attackSlope, s.attackOffset, lanes::attackStepFit, true),
                                             stepOf (s.releaseSlope, s.releaseOffset, lanes::releaseStepFit, false) };

                    for (int k = 0; k < 2; ++k)
                    {
                        const double error = std::fabs (steps[k] - expected[k]);
                        ASSERT_LE (error, relativeTolerance * expected[k] + absoluteTolerance)
                            << (k == 0 ? "attack" : "release") << ", stage " << stageIndex << ", " << rate << " Hz, g " << g;
                    }
                }
            }
        }
    }
}

TEST (FastFunctions, TheReductionShareFollowsThePlainStageOverTheCellsRange)
{
    // the cell's argument from a gain cell in deep reduction to one at rest and beyond, both
    // clamps included: the kernels' share from the argument against the plain stage's from the
    // cell's gain. The shorter logarithm moves the share by 1.6e-12 at most.
    FastCompressorEngine engine;
    engine.setup (Timing::automatic, 48000.0, 1.0);
    const auto& s = engine.getState();
    VariMuStage stage;
    constexpr int numPoints = 20001;
    double worst = 0.0;

    for (int i = 0; i < numPoints; ++i)
    {
        const double arg = 5.0 * std::pow (400.0, i / (numPoints - 1.0));
        const double plate = 0.25;
        Double2 decay;
        const Double2 curve = lanes::softplus (lanes::broadcast<Double2> (arg), decay);
        const double g = FastStageArithmetic<Double2>::reductionShare (s, lanes::broadcast<Double2> (plate), lanes::broadcast<Double2> (arg), decay)[0];
        const double expected = stage.reductionShare (std::fabs (curve[0] * (plate / VariMuStage::kp)) / plate);
        worst = std::fmax (worst, std::fabs (g - expected));
    }

    EXPECT_LE (worst, 2e-12);
}

#include "dsp/FastFunctions.h"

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

std::vector<MathCase> mathCases()
{
    const auto coefficientLanes = lanes::allLanes<Double2> (false), weightLanes = lanes::allLanes<Double2> (true);
    const auto softplusOf = [] (Double2 x) {
        Double2 decay;
        return lanes::softplus (x, decay);
    };

    return {
        { "exp", [] (Double2 x) { return lanes::exponential (x); }, [] (long double x) { return std::exp (x); }, -700.0, 700.0, 4e-16, 0.0 },
        { "log", [] (Double2 x) { return lanes::logarithm (x); }, [] (long double x) { return std::log (x); }, 1e-300, 1e300, 4e-16, 0.7 },
        { "scaledLog", [] (Double2 x) { return lanes::scaledLog (x, -0.27, lanes::broadcast<Double2> (0.5)); },
          [] (long double x) { return -0.27L * std::log (x) + 0.5L; }, 1.0, 5000.0, 6e-16, 1.0 },
        // ln (e^x + 1) as the plain engine writes it: exact to an ulp of 1 where the sum rounds
        { "softplus", softplusOf, [] (long double x) { return std::log1p (std::exp (x)); }, -30.0, 60.0, 4e-16, 1.0 },
        { "raisedCosine", [] (Double2 a) { return lanes::raisedCosine (a); }, raisedCosineOf, 0.0, 1.0, 1e-15, 1e-3 },
        // within the fit and beyond it, where the exponential takes over
        { "timeCurve, coefficient", [=] (Double2 x) { return lanes::timeCurve (x, lanes::exponentialSeries, coefficientLanes); },
          [] (long double x) { return std::exp (x); }, -3.0, 0.0, 4e-16, 0.0 },
        // (beyond the fit the cosine turns the exponential's ulp into a few of its own)
        { "timeCurve, weight", [=] (Double2 x) { return lanes::timeCurve (x, lanes::raisedCosineOfExponentialFit, weightLanes); },
          [] (long double x) { return raisedCosineOf (std::exp (x)); }, -3.0, 0.0, 1.5e-15, 0.1 },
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
    const double inputs[] = { -0.1, -0.3, -0.5, -2.0, 3.0, 12.0, 45.0 };
    const auto weightLanes = lanes::allLanes<Double2> (true);

    for (double a : inputs)
    {
        for (double b : inputs)
        {
            const auto both = [&] (auto f) { return f (Double2 { a, b }); };
            const auto alone = [&] (auto f) { return Double2 { f (Double2 { a, a })[0], f (Double2 { b, b })[1] }; };
            const auto curve = [&] (Double2 x) { return lanes::timeCurve (x, lanes::raisedCosineOfExponentialFit, weightLanes); };
            const auto softplusOf = [] (Double2 x) {
                Double2 decay;
                const Double2 y = lanes::softplus (x, decay);
                // beyond 40 the decay may read 0 or e^-40 and is ignored: compare the rest
                return y + lanes::select<Double2> (x > 40.0, Double2 {}, decay);
            };

            for (int lane = 0; lane < 2; ++lane)
            {
                if (a <= 0.0 && b <= 0.0)
                {
                    EXPECT_EQ (both (curve)[lane], alone (curve)[lane]) << a << ", " << b;
                }

                EXPECT_EQ (both (softplusOf)[lane], alone (softplusOf)[lane]) << a << ", " << b;
            }
        }
    }
}

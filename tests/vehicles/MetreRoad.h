#pragma once
// A race road as the tests of the progress's lines see it: its points a metre apart, flat, with a
// raster of how far the road lies from every metre round it and which of its metres is nearest, and
// its metres by squares for the road near a point. The numbers of the race's rule are the README's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DV.h"
#include "world/BezierMgr.h"

namespace test::generated_lines {

// Road within 20 m of the machine counts as driven; road passed by farther off counts where it is
// no longer than half again the straight across it.
inline constexpr double kVerge = 20;
inline constexpr double kBendGain = 1.5;

inline double FlatDistance(const DV& a, const DV& b) {
    const double x = a.x - b.x, z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

inline DV FlatPoint(double x, double z) { return DV{static_cast<float>(x), 0, static_cast<float>(z)}; }

inline DV Lerp(const DV& a, const DV& b, double share) {
    return FlatPoint(a.x + (b.x - a.x) * share, a.z + (b.z - a.z) * share);
}

// The rasters reach this far round the road.
inline constexpr double kFar = 25;

// A raster of square cells over the road and kFar round it, each holding what the cell type
// holds for it.
template <class Cell>
class Raster {
public:
    Raster(const std::vector<DV>& road, double side, Cell empty) : m_dSide(side) {
        double x1 = -1e9, z1 = -1e9;
        for (const DV& p : road) {
            m_dX = std::min(m_dX, p.x - kFar - side);
            m_dZ = std::min(m_dZ, p.z - kFar - side);
            x1 = std::max(x1, p.x + kFar + side);
            z1 = std::max(z1, p.z + kFar + side);
        }
        m_iWidth = Index(x1 - m_dX) + 1;
        m_iDepth = Index(z1 - m_dZ) + 1;
        m_Cells.assign(static_cast<size_t>(m_iWidth) * static_cast<size_t>(m_iDepth), empty);
    }
    // The cell's column and row of the point.
    std::pair<int, int> CellOf(const DV& p) const { return {Index(p.x - m_dX), Index(p.z - m_dZ)}; }
    // The middle of the cell.
    DV Middle(int x, int z) const { return FlatPoint(m_dX + (x + 0.5) * m_dSide, m_dZ + (z + 0.5) * m_dSide); }
    // The cell, none outside the raster.
    const Cell* At(int x, int z) const {
        if (x < 0 || z < 0 || x >= m_iWidth || z >= m_iDepth) return nullptr;
        return &m_Cells[static_cast<size_t>(z) * static_cast<size_t>(m_iWidth) + static_cast<size_t>(x)];
    }
    Cell* At(int x, int z) { return const_cast<Cell*>(static_cast<const Raster&>(*this).At(x, z)); }

private:
    int Index(double v) const { return static_cast<int>(std::floor(v / m_dSide)); }
    double m_dSide;
    double m_dX = 1e9, m_dZ = 1e9;
    int m_iWidth = 0, m_iDepth = 0;
    std::vector<Cell> m_Cells;
};

// The distance to the road from every metre cell over the road and kFar round it (a point farther
// reads kFar), worked out once a road from its points a metre apart: a point reads its cell's
// distance, within kFieldError of its own. Each cell also holds the road's metre nearest its
// middle, and the nearest of those more than kApart from it: a point is nearest one of the two, or
// a metre beside one.
inline constexpr double kFieldError = 0.75;
inline constexpr int32_t kApart = 3;

struct Nearest {
    float distance = static_cast<float>(kFar);
    int32_t metre = -1;
    float otherDistance = static_cast<float>(kFar);
    int32_t other = -1;
};

class DistanceField {
public:
    explicit DistanceField(const std::vector<DV>& road) : m_Cells(road, 1.0, Nearest{}) {
        const int reach = static_cast<int>(kFar) + 1;
        for (size_t i = 0; i < road.size(); ++i) {
            const int32_t m = static_cast<int32_t>(i);
            const auto [px, pz] = m_Cells.CellOf(road[i]);
            for (int z = pz - reach; z <= pz + reach; ++z)
                for (int x = px - reach; x <= px + reach; ++x) {
                    Nearest& cell = *m_Cells.At(x, z);
                    const float d = static_cast<float>(FlatDistance(m_Cells.Middle(x, z), road[i]));
                    const bool apart = cell.metre < 0 || std::abs(m - cell.metre) > kApart;
                    if (d < cell.distance) {
                        if (apart) {
                            cell.otherDistance = cell.distance;
                            cell.other = cell.metre;
                        }
                        cell.distance = d;
                        cell.metre = m;
                    } else if (apart && d < cell.otherDistance) {
                        cell.otherDistance = d;
                        cell.other = m;
                    }
                }
        }
    }
    Nearest At(const DV& p) const {
        const auto [x, z] = m_Cells.CellOf(p);
        const Nearest* cell = m_Cells.At(x, z);
        return cell ? *cell : Nearest{};
    }

private:
    Raster<Nearest> m_Cells;
};

// Road within kSurelyNear of one of a line's points read a metre apart lies within the verge of
// the line; road farther than kPossiblyNear from all of them lies beyond it (road within the verge
// of a part of the line lies within half a metre more of one of its points).
inline constexpr double kSurelyNear = kVerge - 0.5, kPossiblyNear = kVerge + 1.0;

// A race road as the test sees it: its points a metre apart (the last at its end), flat.
class MetreRoad {
public:
    MetreRoad(std::string name, std::vector<DV> points)
        : m_Name(std::move(name)), m_Points(std::move(points)), m_Field(m_Points), m_Squares(m_Points, kPossiblyNear, {}) {
        for (size_t i = 0; i + 1 < m_Points.size(); ++i) m_Along.push_back(static_cast<double>(i));
        m_Length = m_Along.back() + FlatDistance(m_Points[m_Points.size() - 2], m_Points.back());
        m_Along.push_back(m_Length);
        for (size_t m = 0; m < m_Points.size(); ++m) {
            const auto [x, z] = m_Squares.CellOf(m_Points[m]);
            m_Squares.At(x, z)->push_back(m);
        }
    }
    const std::string& Name() const { return m_Name; }
    double Length() const { return m_Length; }
    size_t Metres() const { return m_Points.size(); }
    DV Point(double s) const {
        s = std::clamp(s, 0.0, m_Length);
        const size_t i = std::min(static_cast<size_t>(s), m_Points.size() - 2);
        const double span = m_Along[i + 1] - m_Along[i];
        return Lerp(m_Points[i], m_Points[i + 1], span > 0 ? (s - m_Along[i]) / span : 0.0);
    }
    // The road's way at the distance, as an angle (radians, growing as the road turns left).
    double Heading(double s) const {
        const DV a = Point(s - 0.5), b = Point(s + 0.5);
        // Facing the world's z, its x runs to the right: a turn to the left lowers x.
        return std::atan2(-(b.x - a.x), b.z - a.z);
    }
    // The unit vector to the left of the road's way.
    DV Left(double s) const {
        const double h = Heading(s);
        return FlatPoint(-std::cos(h), -std::sin(h));
    }
    // How sharply the road turns at the distance (1 over the radius; to the left positive).
    double Curvature(double s) const { return AngleBetween(Heading(s - 2), Heading(s + 2)) / 4; }
    // The same at the metre, worked out once.
    double CurvatureAt(long metre) const {
        if (m_Curvatures.empty())
            for (size_t m = 0; m < m_Points.size(); ++m) m_Curvatures.push_back(Curvature(static_cast<double>(m)));
        return m_Curvatures[static_cast<size_t>(std::clamp(metre, 0L, static_cast<long>(m_Points.size()) - 1))];
    }
    static double AngleBetween(double from, double to) { return std::remainder(to - from, 2 * M_PI); }
    // How far the point lies from the road (kFar for any farther), and whether within the reach:
    // read off the distance field, which errs by less than the margins the lines keep.
    double DistanceTo(const DV& p) const { return m_Field.At(p).distance; }
    bool Within(const DV& p, double reach) const { return DistanceTo(p) < reach; }
    // How far along the road its nearest point to the point lies: beside one of the two metres the
    // distance field holds for its cell. None for a point kFar or farther, or as near two
    // stretches of the road as the field tells.
    std::optional<double> Foot(const DV& p) const {
        const Nearest cell = m_Field.At(p);
        if (cell.metre < 0 || (cell.other >= 0 && cell.otherDistance < cell.distance + 2 * kFieldError)) return std::nullopt;
        double foot = 0, nearest = 1e9;
        for (int32_t metre : {cell.metre, cell.other}) {
            if (metre < 0) continue;
            const size_t m0 = static_cast<size_t>(std::max(metre - kApart, 0));
            const size_t m1 = std::min(static_cast<size_t>(metre + kApart), m_Points.size() - 1);
            NearestOnSegments(p, m0, m1, &nearest, &foot);
        }
        return foot;
    }
    // The road's metre nearest the point, or one beside it.
    std::optional<size_t> NearestMetre(const DV& p) const {
        const int32_t metre = m_Field.At(p).metre;
        return metre < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(metre));
    }
    // How far the point lies from the nearest of the road's metres from one to another, within
    // kPossiblyNear of it (kPossiblyNear for none).
    double DistanceToMetres(const DV& p, size_t from, size_t to) const {
        double nearest = kPossiblyNear;
        ForMetresNear(p, kPossiblyNear, [&](size_t m, double d) {
            if (m >= from && m <= to) nearest = std::min(nearest, d);
        });
        return nearest;
    }
    // Of the road's metres from the one given on within the reach (at most kPossiblyNear) of the
    // point, the first and the nearest.
    std::optional<std::pair<size_t, size_t>> MetresWithin(const DV& p, size_t from, double reach) const {
        std::optional<std::pair<size_t, size_t>> within;
        double nearest = reach;
        ForMetresNear(p, reach, [&](size_t m, double d) {
            if (m < from) return;
            if (!within) within = {m, m};
            within->first = std::min(within->first, m);
            if (d < nearest) {
                nearest = d;
                within->second = m;
            }
        });
        return within;
    }

    // The stretch of road a line laid beside the metre drives: the metres within a bend of it, on
    // either side as far as every metre up to there is this near along the road, or the road
    // between no longer than half again the straight (kBendGain). Another stretch the road brings
    // near (a hairpin's other leg, a loop's far side, the road past a crossing) lies round a loop
    // from it.
    static constexpr double kNearAlong = 5;
    bool WithinABend(double a, double b) const {
        return std::fabs(a - b) <= kNearAlong || std::fabs(a - b) <= kBendGain * FlatDistance(Point(a), Point(b));
    }
    std::pair<size_t, size_t> StretchAround(size_t metre) const {
        if (m_Stretches.empty()) {
            m_Stretches.resize(m_Points.size());
            for (size_t m = 0; m < m_Points.size(); ++m) {
                size_t lo = m, hi = m;
                while (lo > 0 && WithinABend(static_cast<double>(m), static_cast<double>(lo - 1))) --lo;
                while (hi + 1 < m_Points.size() && WithinABend(static_cast<double>(m), static_cast<double>(hi + 1))) ++hi;
                m_Stretches[m] = {lo, hi};
            }
        }
        return m_Stretches[std::min(metre, m_Points.size() - 1)];
    }
    // How far along the road its point nearest to the point lies, of the metres from one to the
    // other: beside the nearest such metre within kPossiblyNear; none without one.
    std::optional<double> FootWithin(const DV& p, size_t from, size_t to) const {
        // The metre the distance field holds as nearest, when it is one of them; else the nearest
        // of them.
        std::optional<size_t> nearest;
        const Nearest cell = m_Field.At(p);
        if (cell.metre >= 0 && static_cast<size_t>(cell.metre) >= from && static_cast<size_t>(cell.metre) <= to)
            nearest = static_cast<size_t>(cell.metre);
        double least = kPossiblyNear;
        if (!nearest)
            ForMetresNear(p, kPossiblyNear, [&](size_t m, double d) {
                if (m < from || m > to || d >= least) return;
                least = d;
                nearest = m;
            });
        if (!nearest) return std::nullopt;
        double foot = static_cast<double>(*nearest);
        least = 1e9;
        const size_t around = static_cast<size_t>(kApart) + 1;
        NearestOnSegments(p, std::max(*nearest, from + around) - around, std::min(*nearest + around, to), &least, &foot);
        return foot;
    }

    // Visits each of the road's metres within the reach (at most kPossiblyNear) of the point, with
    // how far it lies.
    template <class Visit>
    void ForMetresNear(const DV& p, double reach, Visit visit) const {
        const auto [x, z] = m_Squares.CellOf(p);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                if (const std::vector<size_t>* square = m_Squares.At(x + dx, z + dz))
                    for (size_t m : *square)
                        if (const double d = FlatDistance(m_Points[m], p); d < reach) visit(m, d);
    }

private:
    // The nearest point to p of the road's pieces from metre m0 up to m1, where nearer than the
    // least: how far along the road it lies, and how near.
    void NearestOnSegments(const DV& p, size_t m0, size_t m1, double* least, double* foot) const {
        for (size_t m = m0; m < m1; ++m) {
            const DV a = m_Points[m], b = m_Points[m + 1];
            const double ab = std::max(FlatDistance(a, b), 1e-9);
            const double share = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.z - a.z) * (b.z - a.z)) / (ab * ab), 0.0, 1.0);
            const double d = FlatDistance(Lerp(a, b, share), p);
            if (d < *least) {
                *least = d;
                *foot = m_Along[m] + share * (m_Along[m + 1] - m_Along[m]);
            }
        }
    }

    std::string m_Name;
    std::vector<DV> m_Points;
    std::vector<double> m_Along;
    double m_Length = 0;
    DistanceField m_Field;
    Raster<std::vector<size_t>> m_Squares;
    mutable std::vector<std::pair<size_t, size_t>> m_Stretches;
    mutable std::vector<double> m_Curvatures;
};

// The named path of the paths the path manager has read.
inline MetreRoad ReadMetreRoad(const std::string& name) {
    const double length = g_BezierMgr.GetPathLength(name.c_str());
    std::vector<DV> points;
    for (double s = 0;; s += 1.0) {
        DV p;
        g_BezierMgr.EvaluatePoint(name.c_str(), std::min(s, length), &p, nullptr);
        points.push_back(FlatPoint(p.x, p.z));
        if (s >= length) break;
    }
    return MetreRoad(name, std::move(points));
}

}  // namespace test::generated_lines

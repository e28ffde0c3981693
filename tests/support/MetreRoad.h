#pragma once
// A race road as the tests see it: its points a metre apart (the last at its end), flat, from a
// world's path text, from the paths the path manager holds or from the shipped game's route table.
// The race lines' test reads the road near a point thousands of times a line: for it the road keeps
// a raster of how far the road lies from every metre round it and which of its metres is nearest,
// and its metres by squares, each worked out the first time it is asked for. A driven run's driver
// and judge read the road's nearest metre by a walk of every metre, at any distance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DV.h"
#include "support/RaceRule.h"

namespace test {

// The point seen from above: at height 0.
inline DV Flat(DV v) {
    v.y = 0;
    return v;
}

// The distance between the points seen from above.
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
    explicit DistanceField(const std::vector<DV>& road);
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

// A race road: its points a metre apart (the last at its end), flat.
class MetreRoad {
public:
    MetreRoad(std::string name, std::vector<DV> points);
    // The named road of a world's path text; the path manager holds no paths before or after.
    static MetreRoad OfPaths(const std::string& paths, const std::string& name);
    // The named path of the paths the path manager holds.
    static MetreRoad Loaded(const std::string& name);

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
    static double AngleBetween(double from, double to) { return std::remainder(to - from, 2 * M_PI); }
    // How far the road turns left (radians; negative: right) from the metres before the distance
    // to the metres after it.
    double Turn(double s, double either) const { return AngleBetween(Heading(s - either), Heading(s + either)); }
    // How sharply the road turns at the distance (1 over the radius; to the left positive).
    double Curvature(double s) const { return Turn(s, 2) / 4; }
    // The same at the metre, worked out once.
    double CurvatureAt(long metre) const;

    // ---- The road's metres walked: exact at any distance ------------------------------------------
    // The distance along the road of its metre nearest to the position.
    double Along(const DV& position) const;
    // The flat distance from the position to the road's metre nearest to it.
    double Away(const DV& position) const { return FlatDistance(Point(Along(position)), position); }
    // The same as Along within the reach of the last distance: a driver's own idea of where it is,
    // which a nearer later stretch of the road does not change.
    double Follow(const DV& position, double last, double reach) const;
    // How far along the road a drive through the positions has come: up to where every metre of the
    // road from its start had one of the positions within the verge of it, or lies in a bend passed
    // by (no longer than half again the straight between the metres beside the drive at its ends),
    // however far from the road the drive went.
    double Driven(const std::vector<DV>& positions) const;

    // ---- The road near a point, read off the rasters ----------------------------------------------
    // How far the point lies from the road (kFar for any farther), and whether within the reach:
    // read off the distance field, which errs by less than the margins the lines keep.
    double DistanceTo(const DV& p) const { return Field().At(p).distance; }
    bool Within(const DV& p, double reach) const { return DistanceTo(p) < reach; }
    // How far along the road its nearest point to the point lies: beside one of the two metres the
    // distance field holds for its cell. None for a point kFar or farther, or as near two
    // stretches of the road as the field tells.
    std::optional<double> Foot(const DV& p) const;
    // The road's metre nearest the point, or one beside it.
    std::optional<size_t> NearestMetre(const DV& p) const {
        const int32_t metre = Field().At(p).metre;
        return metre < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(metre));
    }
    // How far the point lies from the nearest of the road's metres from one to another, within
    // kPossiblyNear of it (kPossiblyNear for none).
    double DistanceToMetres(const DV& p, size_t from, size_t to) const;
    // Of the road's metres from the one given on within the reach (at most kPossiblyNear) of the
    // point, the first and the nearest.
    std::optional<std::pair<size_t, size_t>> MetresWithin(const DV& p, size_t from, double reach) const;

    // The stretch of road a line laid beside the metre drives: the metres within a bend of it, on
    // either side as far as every metre up to there is this near along the road, or the road
    // between no longer than half again the straight (kBendGain). Another stretch the road brings
    // near (a hairpin's other leg, a loop's far side, the road past a crossing) lies round a loop
    // from it.
    static constexpr double kNearAlong = 5;
    bool WithinABend(double a, double b) const {
        return std::fabs(a - b) <= kNearAlong || std::fabs(a - b) <= kBendGain * FlatDistance(Point(a), Point(b));
    }
    std::pair<size_t, size_t> StretchAround(size_t metre) const;
    // How far along the road its point nearest to the point lies, of the metres from one to the
    // other: beside the nearest such metre within kPossiblyNear; none without one.
    std::optional<double> FootWithin(const DV& p, size_t from, size_t to) const;

    // Visits each of the road's metres within the reach (at most kPossiblyNear) of the point, with
    // how far it lies.
    template <class Visit>
    void ForMetresNear(const DV& p, double reach, Visit visit) const {
        const Raster<std::vector<size_t>>& squares = Squares();
        const auto [x, z] = squares.CellOf(p);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                if (const std::vector<size_t>* square = squares.At(x + dx, z + dz))
                    for (size_t m : *square)
                        if (const double d = FlatDistance(m_Points[m], p); d < reach) visit(m, d);
    }

private:
    // The metre nearest to the distance along the road.
    size_t Index(double along) const;
    // The nearest point to p of the road's pieces from metre m0 up to m1, where nearer than the
    // least: how far along the road it lies, and how near.
    void NearestOnSegments(const DV& p, size_t m0, size_t m1, double* least, double* foot) const;
    const DistanceField& Field() const;
    const Raster<std::vector<size_t>>& Squares() const;

    std::string m_Name;
    std::vector<DV> m_Points;
    std::vector<double> m_Along;
    double m_Length = 0;
    mutable std::optional<DistanceField> m_Field;
    mutable std::optional<Raster<std::vector<size_t>>> m_Squares;
    mutable std::vector<std::pair<size_t, size_t>> m_Stretches;
    mutable std::vector<double> m_Curvatures;
};

// A road as the shipped game lays it: its world's path text and the road's name.
struct ShippedPaths {
    std::string paths;
    std::string road;
    auto operator<=>(const ShippedPaths&) const = default;
};

// The road the shipped route table's route starts on: its start path, in its world's paths.
ShippedPaths ShippedRoadPaths(int route);
// Every road of the shipped route table's races (its routes with opponents), each once.
std::vector<ShippedPaths> ShippedRaceRoads();
// The route's road, read once a test program for every route that starts on it.
const MetreRoad& ShippedRoad(int route);

}  // namespace test

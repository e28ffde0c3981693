#pragma once
// Heap blocks taken while a test counts them: a frame (or a fault met again and again) that must
// cost no allocation is run while a CountedAllocations lives, and Taken read before it goes. The
// program's other blocks are not counted. A test program that counts adds support/CountedAllocations.cpp to its sources, which
// replaces the program's operator new and delete.
namespace test {

class CountedAllocations {
public:
    CountedAllocations();
    ~CountedAllocations();
    // The blocks taken since the count started.
    int Taken() const;

private:
    int m_before;
};

}  // namespace test

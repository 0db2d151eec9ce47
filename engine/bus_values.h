// The two modulation buses as their consumers see them: each value is
// evaluated at its first request in an engine sample and held after that, so
// which consumer asks first, and whether it asks at all, is part of the sound.
#pragma once

class BusValues {
public:
    virtual double mw() = 0;
    virtual double on() = 0;

protected:
    ~BusValues() = default;
};

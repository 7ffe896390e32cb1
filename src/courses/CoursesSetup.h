// Registers the course screens and rows by name, so the home screen, the test panel and the
// course lists can make them without including this layer. The app calls it once before the
// delegate launches.
#pragma once

class CoursesSetup final {
public:
    CoursesSetup() = delete;
    static void install();
};

// Registers the course screens and rows by name, so the home screen, the test panel and the
// course lists can make them without including this layer. The app calls it once before the
// delegate launches.
#pragma once

class CoursesSetup final {
public:
    CoursesSetup() = delete;
    static void install();

private:
    // The category list, its editing and naming screens, the category picker and their lists
    // and rows.
    static void installCategories();
};

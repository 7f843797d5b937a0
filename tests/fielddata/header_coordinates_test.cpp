// Coordinates of a header read as stored: degrees, minutes and seconds with a decimal comma or
// point and the hemisphere letter; every text that cannot be read refused with its reason,
// never taken as 0.

#include "fielddata/header_coordinates.h"

#include <gtest/gtest.h>

namespace {

using fielddata::Axis;

struct Case {
    Axis axis;
    fielddata::CoordinateText text;
    double degrees;       // expected when `problem` is empty
    const char* problem;  // the reason, or "" when the coordinate is read
};

const Case cases[] = {
    {Axis::Latitude, {"3", "2", "7,5", "S"}, -(3 + 2 / 60.0 + 7.5 / 3600), ""},
    {Axis::Latitude, {" 3 ", "02", "07.5", " s "}, -(3 + 2 / 60.0 + 7.5 / 3600), ""},
    {Axis::Latitude, {"1", "30", "0", "N"}, 1.5, ""},
    {Axis::Latitude, {"0", "0", "0", "Sul"}, 0, ""},
    {Axis::Latitude, {"90", "0", "0", "N"}, 90, ""},
    {Axis::Longitude, {"54", "57", "0", "W"}, -(54 + 57 / 60.0), ""},
    {Axis::Longitude, {"54", "57", "0", "O"}, -(54 + 57 / 60.0), ""},
    {Axis::Longitude, {"10", "15", "0", "L"}, 10.25, ""},
    {Axis::Longitude, {"10", "15", "0", "e"}, 10.25, ""},
    {Axis::Longitude, {"180", "0", "0", "W"}, -180, ""},
    {Axis::Latitude, {"", "", "", ""}, 0, "latitude em branco"},
    {Axis::Latitude, {"", "", "", "S"}, 0, "latitude em branco"},
    {Axis::Latitude, {"3", "2", "7", ""}, 0, "latitude sem hemisfério (N ou S)"},
    {Axis::Latitude,
     {"3", "2", "7", "W"},
     0,
     "latitude com hemisfério \"W\" desconhecido (N ou S)"},
    {Axis::Longitude,
     {"54", "57", "0", "S"},
     0,
     "longitude com hemisfério \"S\" desconhecido (L/E ou O/W)"},
    {Axis::Latitude, {"3", "", "7", "S"}, 0, "latitude sem minutos"},
    {Axis::Latitude, {"3", "2", "", "S"}, 0, "latitude sem segundos"},
    {Axis::Longitude,
     {"54", "75", "0", "W"},
     0,
     "longitude com minutos \"75\" (devem ser de 0 a menos de 60)"},
    {Axis::Longitude,
     {"54", "5", "60", "W"},
     0,
     "longitude com segundos \"60\" (devem ser de 0 a menos de 60)"},
    {Axis::Latitude, {"91", "0", "0", "S"}, 0, "latitude com graus \"91\" (devem ser de 0 a 90)"},
    {Axis::Latitude, {"90", "0", "1", "S"}, 0, "latitude passa de 90 graus"},
    {Axis::Latitude, {"-3", "2", "7", "S"}, 0, "latitude com graus \"-3\" que não são um número"},
    {Axis::Latitude,
     {"3,5,1", "0", "0", "S"},
     0,
     "latitude com graus \"3,5,1\" que não são um número"},
    {Axis::Latitude, {"3°", "2", "7", "S"}, 0, "latitude com graus \"3°\" que não são um número"},
    {Axis::Longitude, {"54", "1.5", "0", "W"}, -(54 + 1.5 / 60), ""},
};

TEST(HeaderCoordinates, ReadOrRefusedWithTheReason) {
    for (const Case& c : cases) {
        const fielddata::CoordinateReading r = fielddata::readCoordinate(c.text, c.axis);
        const std::string where =
            (c.text.degrees + "|" + c.text.minutes + "|" + c.text.seconds + "|" + c.text.hemisphere)
                .toStdString();
        EXPECT_EQ(r.problem.toStdString(), c.problem) << where;
        if (*c.problem) {
            EXPECT_FALSE(r.degrees.has_value()) << where;
        } else {
            ASSERT_TRUE(r.degrees.has_value()) << where;
            EXPECT_NEAR(*r.degrees, c.degrees, 1e-12) << where;
        }
    }
}

TEST(HeaderCoordinates, LabelAsTheHeaderShowsIt) {
    EXPECT_EQ(fielddata::coordinateLabel({" 3", "2 ", "7,5", "S"}), "3º2'7,5\" S");
}

}  // namespace

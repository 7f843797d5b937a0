#pragma once

// The trees a processing run reads but does not accumulate, counted by why: a run that leaves
// trees out says how many and for what, instead of printing smaller means in silence.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

#include "fielddata/processing_variables.h"
#include "measures/accumulation.h"

namespace measures {

enum class LeftOutReason {
    NoCode,           // Código empty or blank
    CodeZ00,          // Código "Z00"
    NoQuality,        // QL empty
    NotRecalculated,  // CAP and height would give a DAP class, but none is stored
    NoCap,            // CAP empty or not above 0: the tree cannot be computed
    BelowClasses,     // DAP below the first enabled class
    AboveClasses,     // DAP at or above the end of the last enabled class
    BetweenClasses,   // DAP in a class that is not enabled, between enabled ones
};
inline constexpr int leftOutReasonCount = 8;

// The fields of a tree record, after accumulationFields(), that tell why a tree without a DAP
// class has none: CAP and H_Com.
const QStringList& leftOutFields();

// Why a tree that was read and not accumulated (`examination.leftOut` is not None) is left out;
// `cap` and `height` are its CAP and H_Com, judged with the DAP classes of the variables.
LeftOutReason leftOutReason(const TreeExamination& examination, const QVariant& cap,
                            const QVariant& height, const fielddata::DapClasses& classes,
                            double pi);

// Why an accumulated tree has volume 0: it counts in the number of trees and the basal area,
// not in the volume.
enum class NoVolumeReason {
    NoHeight,     // H_Com empty or not above 0
    ZeroFormula,  // the volume equation of its diameter's branch gives 0 (a factor FC of 0 …)
};
inline constexpr int noVolumeReasonCount = 2;

// Why an accumulated tree of volume 0 with H_Com `height` has no volume.
NoVolumeReason noVolumeReason(const QVariant& height);

// "sem qualidade", "abaixo da primeira classe de DAP", … as the counts name the reason.
QString leftOutReasonText(LeftOutReason reason);
// "sem altura", "com volume 0 pela equação de volume".
QString noVolumeReasonText(NoVolumeReason reason);

struct LeftOutTally {
    std::array<qint64, leftOutReasonCount> count{};
    qint64 withDapClass = 0;  // trees read with a DAP class (C_CAP above 0)
    // Accumulated trees whose volume is 0, by why.
    std::array<qint64, noVolumeReasonCount> noVolume{};

    qint64 withoutVolume() const { return noVolume[0] + noVolume[1]; }
    void addNoVolume(NoVolumeReason reason) { ++noVolume[int(reason)]; }

    qint64 total() const;
    void add(LeftOutReason reason) { ++count[int(reason)]; }
    void add(const LeftOutTally& other);
};

// "9 fora: 6 sem código, 3 abaixo da primeira classe de DAP", the largest counts first; empty
// when no tree was left out.
QString leftOutText(const LeftOutTally& tally, const QLocale& locale);

// "10.587 árvores lidas, 10.578 acumuladas; 9 fora: 6 sem código, 3 abaixo da primeira classe
// de DAP." (without the part after ";" when none was left out).
QString treeCountLine(qint64 read, qint64 accumulated, const LeftOutTally& tally,
                      const QLocale& locale);

// "3 árvores acumuladas sem volume (3 sem altura): contam no número de árvores e na área basal,
// não no volume."; empty when every accumulated tree has a volume.
QString noVolumeLine(const LeftOutTally& tally, const QLocale& locale);

}  // namespace measures

#include "stats/result_tables.h"

#include "measures/class_totals.h"
#include "stats/cluster_statistics.h"

namespace stats {

namespace {

using measures::cellCount;
using measures::ClassQualitySums;
using measures::measureCount;

QStringList statisticsFields(bool withName) {
    return fieldsOf({{recordKeyField},
                     withName ? QStringList{commonNameField} : QStringList{},
                     statisticsFieldNames(QStringLiteral("Vol")),
                     statisticsFieldNames(QStringLiteral("G"))});
}

void setSums(store::ResultTableWriter& w, int first, const ClassQualitySums& sums) {
    for (int m = 0; m < measureCount; ++m)
        w.setNumbers(first + m * cellCount, sums.value[m].data(), cellCount);
}

}  // namespace

const QStringList& accumulatorFieldNames() {
    static const QStringList names = [] {
        QStringList all;
        for (int m = 0; m < measureCount; ++m)
            for (int cell = 0; cell < cellCount; ++cell)
                all << measures::accumulatorField(measures::Measure(m), cell);
        return all;
    }();
    return names;
}

QStringList fieldsOf(std::initializer_list<QStringList> parts) {
    QStringList all;
    for (const QStringList& p : parts) all << p;
    return all;
}

QStringList totalsFields() {
    return {recordKeyField, commonNameField, "T_Vol", "T_G"};
}

QStringList unitTotalsFields() {
    return {recordKeyField, "ST_Vol", "ST_G"};
}

AccumulationWriters::AccumulationWriters(store::ResultFiles& f, int part)
    : calc(f, store::ResultFile::Calc, "0",
           fieldsOf({{recordKeyField, commonNameField}, accumulatorFieldNames(), {"tv", "tg"}}),
           part),
      unit(f, store::ResultFile::CalcAm, "0",
           fieldsOf({{recordKeyField, commonNameField}, accumulatorFieldNames()}), part),
      unitPerHa(f, store::ResultFile::CalcAm, "1",
                fieldsOf({{recordKeyField}, accumulatorFieldNames()}), part),
      speciesPerHa(f, store::ResultFile::CalcFis, "0",
                   fieldsOf({{recordKeyField, commonNameField}, accumulatorFieldNames()}), part) {}

StatisticsWriters::StatisticsWriters(store::ResultFiles& f, int part)
    : species(f, store::ResultFile::Stat, "0", statisticsFields(true), part),
      population(f, store::ResultFile::Stat, "1",
                 fieldsOf({statisticsFields(false),
                           {studentDegreesField, studentTField, populationUnitsField,
                            samplingFractionField, finitePopulationField}}),
                 part),
      speciesUnits(f, store::ResultFile::Stat, "2", totalsFields(), part),
      subUnits(f, store::ResultFile::Stat, "3", totalsFields(), part),
      units(f, store::ResultFile::Stat, "4", unitTotalsFields(), part) {}

StructureWriters::StructureWriters(store::ResultFiles& f)
    : species(f, store::ResultFile::Structure, "Fitossociologia",
              {"Código", "Nome_Vulgar", "Nome_Científico", "N", "DA", "DR", "FA", "FR", "DoA",
               "DoR", "IVC", "IVI", "FA_UP", "FR_UP"}),
      diversity(f, store::ResultFile::Structure, "Diversidade", {"S", "N", "H", "C", "J", "QM"}),
      distribution(f, store::ResultFile::Structure, "Distribuicao",
                   {"Código", "Classe", "Limite_Inf", "Limite_Sup", "N_ha", "G_ha", "V_ha"}),
      sufficiency(f, store::ResultFile::Structure, "Suficiencia",
                  {"Variavel", "CV", "E_alvo", "n_medido", "n_necessario", "Suficiente"}) {}

void addUnitPerHectarePlaceholder(store::ResultFiles& f) {
    store::ResultTableWriter unitPerHa(f, store::ResultFile::CalcAm, "1",
                                       fieldsOf({{recordKeyField}, accumulatorFieldNames()}));
    unitPerHa.setText(0, measures::placeholderKey);
    setSums(unitPerHa, 1, {});
    unitPerHa.add();
}

void addPlaceholders(store::ResultFiles& f) {
    store::ResultTableWriter calcHa(f, store::ResultFile::CalcHa, "0", {recordKeyField});
    calcHa.setText(0, measures::placeholderKey);
    calcHa.add();
    store::ResultTableWriter speciesUnits(f, store::ResultFile::Stat, "2", totalsFields());
    store::ResultTableWriter subUnits(f, store::ResultFile::Stat, "3", totalsFields());
    for (store::ResultTableWriter* t : {&speciesUnits, &subUnits}) {
        t->setText(0, measures::placeholderKey);
        t->setNull(1);
        t->setNumber(2, 0);
        t->setNumber(3, 0);
        t->add();
    }
    store::ResultTableWriter units(f, store::ResultFile::Stat, "4", unitTotalsFields());
    units.setText(0, measures::placeholderKey);
    units.setNumber(1, 0);
    units.setNumber(2, 0);
    units.add();
}

measures::AccumulationRules rulesOf(const store::ResultFiles& f, float sampledArea) {
    measures::AccumulationRules rules;
    rules.sampledArea = sampledArea;
    rules.speciesSubUnit = measures::accumulatorHoldings(f.table(store::ResultFile::Calc, "0"));
    rules.unit = measures::accumulatorHoldings(f.table(store::ResultFile::CalcAm, "0"));
    rules.unitPerHectare = measures::accumulatorHoldings(f.table(store::ResultFile::CalcAm, "1"));
    rules.speciesPerHectare =
        measures::accumulatorHoldings(f.table(store::ResultFile::CalcFis, "0"));
    return rules;
}

}  // namespace stats

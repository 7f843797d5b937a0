#include "demo_population.h"

#include <QFile>
#include <cmath>
#include <cstdint>
#include <random>

#include "fielddata/field_tree.h"
#include "store/error.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace lote {

namespace {

struct Species {
    const char* code;
    const char* common;
    const char* scientific;
    const char* commercial;
    double weight;   // relative abundance
    double density;  // wood density (g/cm³), about that of the Global Wood Density Database;
                     // 0: none in the register, the population's default is used
};

// Upland forest of the lower Tapajós: a few very common species and many rarer ones.
const Species species[] = {
    {"MAT", "Matamatá", "Eschweilera coriacea", "Não", 14, 0.79},
    {"MAC", "Maçaranduba", "Manilkara huberi", "Sim", 9, 0.93},
    {"ABI", "Abiu", "Pouteria caimito", "Não", 8, 0.79},
    {"BRE", "Breu-branco", "Protium heptaphyllum", "Não", 8, 0.61},
    {"CUP", "Cupiúba", "Goupia glabra", "Sim", 6, 0.72},
    {"TAU", "Tauari", "Couratari guianensis", "Sim", 5, 0.55},
    {"ENV", "Envira-preta", "Guatteria poeppigiana", "Não", 5, 0},
    {"AXI", "Axixá", "Sterculia pruriens", "Não", 4, 0.48},
    {"ACA", "Acapu", "Vouacapoua americana", "Sim", 4, 0.79},
    {"GOI", "Goiabão", "Pouteria pachycarpa", "Sim", 4, 0.78},
    {"QUA", "Quaruba", "Vochysia maxima", "Sim", 3, 0.5},
    {"MAR", "Marupá", "Simarouba amara", "Sim", 3, 0.38},
    {"PAR", "Pará-pará", "Jacaranda copaia", "Não", 3, 0.36},
    {"LOU", "Louro-vermelho", "Sextonia rubra", "Sim", 3, 0.59},
    {"AND", "Andiroba", "Carapa guianensis", "Sim", 3, 0.59},
    {"UXI", "Uxi", "Endopleura uchi", "Não", 2, 0.78},
    {"MUI", "Muiracatiara", "Astronium lecointei", "Sim", 2, 0.8},
    {"TIM", "Timborana", "Pseudopiptadenia suaveolens", "Sim", 2, 0},
    {"JAT", "Jatobá", "Hymenaea courbaril", "Sim", 2, 0.8},
    {"ANG", "Angelim-vermelho", "Dinizia excelsa", "Sim", 1.5, 0.84},
    {"CUM", "Cumaru", "Dipteryx odorata", "Sim", 1.5, 0.91},
    {"IPE", "Ipê-amarelo", "Handroanthus serratifolius", "Sim", 1, 0.92},
    {"CAS", "Castanheira", "Bertholletia excelsa", "Protegida", 1, 0.63},
    {"TAT", "Tatajuba", "Bagassa guianensis", "Sim", 1, 0.69},
    {"CED", "Cedro", "Cedrela odorata", "Sim", 0.5, 0.4},
};
constexpr int speciesCount = int(sizeof species / sizeof species[0]);
constexpr int clusterCount = 36;
constexpr int subPlots = 4;
constexpr int stakesPerSubPlot = 5;

// Uniform numbers from the raw generator alone, so that the population is the same with every
// standard library.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    // Dropping 8 of the 32 bits leaves 24, divided by 2 to the 24th; the largest result is
    // therefore just under 1.
    double uniform() { return double(engine_() >> 8) / double(1u << 24); }  // [0, 1)
    // Since uniform stays below 1, the result runs from 0 to n - 1.
    int below(int n) { return int(uniform() * n); }
    // Inverts the exponential distribution. 1 - uniform() is never 0, so the logarithm is finite;
    // a draw of 0.5 with mean 9 gives about 6.24.
    double exponential(double mean) { return -mean * std::log(1 - uniform()); }
    double normal() {  // Box–Muller
        // u cannot be 0, which keeps the logarithm finite. Each call uses up two draws and returns
        // one value.
        const double u = 1 - uniform(), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.141592653589793 * v);
    }
    // Picks a species in proportion to its weight by subtracting weights until x turns negative.
    // The weights sum to 96.5; with x = 20, taking off 14 leaves 6 and taking off 9 gives -3, so
    // index 1 is returned.
    int speciesIndex() {
        double total = 0;
        for (const Species& s : species) total += s.weight;
        double x = uniform() * total;
        for (int i = 0; i < speciesCount; ++i)
            if ((x -= species[i].weight) < 0) return i;
        // Reached only if rounding leaves x at zero or above after the last weight.
        return speciesCount - 1;
    }

private:
    std::mt19937 engine_;
};

void addSpeciesRegister(store::Database& main) {
    store::Transaction t(main);
    store::RecordSet r(main, QStringLiteral("Cad_Espécies"));
    for (int i = 0; i < speciesCount; ++i) {
        r.addNew();
        r.setValue(QStringLiteral("ID"), i + 1);
        r.setValue(QStringLiteral("Código"), QString::fromUtf8(species[i].code));
        r.setValue(QStringLiteral("Nome_Vulgar"), QString::fromUtf8(species[i].common));
        r.setValue(QStringLiteral("Nome_Científico"), QString::fromUtf8(species[i].scientific));
        r.setValue(QStringLiteral("Comercial"), QString::fromUtf8(species[i].commercial));
        if (species[i].density > 0) r.setValue(QStringLiteral("Densidade"), species[i].density);
        r.update();
    }
    // Dead standing trees are coded Z00: registered, never accumulated.
    r.addNew();
    r.setValue(QStringLiteral("ID"), speciesCount + 1);
    r.setValue(QStringLiteral("Código"), QStringLiteral("Z00"));
    r.setValue(QStringLiteral("Nome_Vulgar"), QStringLiteral("Árvore morta"));
    r.update();
    t.commit();
}

// Cluster 0 becomes "0100" and cluster 35 "0135". Headers and unit files both take their number
// from here, which keeps them matched.
QString sampleNumber(int cluster) {
    return QString::number(100 + cluster).rightJustified(4, u'0');
}

void addHeaders(store::Database& main, Draw& draw) {
    static const char* const crews[] = {"Raimundo Nonato", "Maria das Graças", "José Ribamar"};
    static const char* const woodsmen[] = {"Seu Dico", "Antônio Parente"};
    static const char* const places[] = {"Km 67 da BR-163", "Igarapé Tinga", "Ramal do Pedreira"};
    store::Transaction t(main);
    store::RecordSet r(main, QStringLiteral("Cab_Amostra"));
    for (int c = 0; c < clusterCount; ++c) {
        r.addNew();
        r.setValue(QStringLiteral("Número"), sampleNumber(c));
        r.setValue(QStringLiteral("Extrato"), QStringLiteral("Terra firme"));
        r.setValue(QStringLiteral("Lat_g"), QStringLiteral("3"));
        // Twelve clusters share each minute of latitude, from 2 to 4, while the seconds step by 7
        // modulo 60.
        r.setValue(QStringLiteral("Lat_m"), QString::number(2 + c / 12));
        r.setValue(QStringLiteral("Lat_s"), QString::number((c * 7) % 60));
        r.setValue(QStringLiteral("Lat_o"), QStringLiteral("S"));
        r.setValue(QStringLiteral("Long_g"), QStringLiteral("54"));
        r.setValue(QStringLiteral("Long_m"), QString::number(57 + c % 3));
        r.setValue(QStringLiteral("Long_s"), QString::number((c * 13) % 60));
        r.setValue(QStringLiteral("Long_o"), QStringLiteral("W"));
        r.setValue(QStringLiteral("Rumo"), QStringLiteral("N 45 E"));
        // One header left without its municipality, for the header listing.
        if (c != 17) r.setValue(QStringLiteral("Município"), QStringLiteral("Belterra"));
        r.setValue(QStringLiteral("Local"), QString::fromUtf8(places[c % 3]));
        r.setValue(QStringLiteral("Bacia"), QStringLiteral("Tapajós"));
        r.setValue(QStringLiteral("Fisionomia"), QStringLiteral("Floresta Ombrófila Densa"));
        r.setValue(QStringLiteral("Responsável"), QString::fromUtf8(crews[c % 3]));
        r.setValue(QStringLiteral("Mateiro"), QString::fromUtf8(woodsmen[c % 2]));
        // Two clusters share each day, so the 36 clusters fill days 01 to 18.
        r.setValue(QStringLiteral("Data"),
                   QStringLiteral("%1/08/2024").arg(1 + c / 2, 2, 10, QLatin1Char('0')));
        r.setValue(QStringLiteral("Manhã_Ini"), QStringLiteral("07:00"));
        r.setValue(QStringLiteral("Manhã_Fim"), QStringLiteral("11:30"));
        r.setValue(QStringLiteral("Tarde_Ini"), QStringLiteral("13:00"));
        r.setValue(QStringLiteral("Tarde_Fim"), QStringLiteral("16:30"));
        r.setValue(QStringLiteral("Zona"), 1 + c % 6);
        // This and the next field take one draw each per header, which also moves the starting
        // point of the trees' random numbers.
        r.setValue(QStringLiteral("Topografia"), 1 + draw.below(3));
        r.setValue(QStringLiteral("Rocha"), draw.uniform() < 0.1 ? 1 : 2);
        r.setValue(QStringLiteral("Área"), 10000);
        r.update();
    }
    t.commit();
}

// The measured values are QVariants so that a reading can be absent.
struct FieldTree {
    QVariant code, cap, height, quality;
    int us = 1, stake = 1;
    QString remark;
};

// The trees of one cluster: diameters from 15 cm on, falling off as a negative exponential;
// heights growing with the diameter; mostly good qualities.
std::vector<FieldTree> clusterTrees(Draw& draw, int cluster) {
    std::vector<FieldTree> trees;
    // From 240 to 339 trees.
    const int count = 240 + draw.below(100);
    static const char* const remarks[] = {"oca", "bifurcada", "com cipó", "tortuosa"};
    for (int i = 0; i < count; ++i) {
        FieldTree t;
        const int s = draw.speciesIndex();
        // The first four species of the table, which are the most abundant, get a smaller mean
        // excess over 15 cm, so the rarer ones tend to be thicker. The cap of 190 cuts off the
        // long tail.
        const double dap = std::min(15 + draw.exponential(s < 4 ? 9 : 16), 190.0);
        t.code = QString::fromUtf8(species[s].code);
        // The circumference follows from the diameter: 20 cm gives 62.83, which rounds to 63.0.
        t.cap = std::round(dap * 3.14159265359 * 2) / 2;  // read to the half centimetre
        // A diameter of 20 gives about 10.8 before the random part, whose standard deviation is 2.
        // The next line keeps the height between 3 and 38 and rounds it to the half metre.
        const double h = 5 + 0.9 * std::pow(dap, 0.62) + draw.normal() * 2;
        t.height = std::round(std::clamp(h, 3.0, 38.0) * 2) / 2;
        const double q = draw.uniform();
        // Cumulative limits: about 42, 36, 16 and 6 percent of the trees get qualities 1 to 4.
        t.quality = q < 0.42 ? 1 : q < 0.78 ? 2 : q < 0.94 ? 3 : 4;
        // Splits the list into four consecutive, nearly equal runs: with 240 trees, i = 59 still
        // gives 1 and i = 60 gives 2.
        t.us = 1 + i * subPlots / count;
        // Stakes are numbered on through the cluster: 1 to 5 in the first subplot, 16 to 20 in the
        // fourth.
        t.stake = (t.us - 1) * stakesPerSubPlot + 1 + draw.below(stakesPerSubPlot);
        if (draw.uniform() < 0.04) t.remark = QString::fromUtf8(remarks[draw.below(4)]);
        trees.push_back(t);
    }
    // The gaps of the field sheets.
    switch (cluster) {
        // The fixed indices are in range because a cluster has at least 240 trees. No draws are
        // made here, so these changes leave the later clusters as they are.
        case 3:
            trees[10].height = QVariant();
            break;  // height not read
        case 8:
            trees[5].quality = QVariant();
            break;  // quality not noted
        case 12:
            trees[20].code = QString();
            break;  // species not named
        case 21:
            trees[7].height = QVariant();
            trees[30].height = QVariant();
            break;
        case 25:
            trees[3].code = QStringLiteral("XYZ");
            break;  // not in the register
        case 30:
            // A circumference of 40 is a diameter of about 12.7 cm, under the 15 from which the
            // drawn ones start.
            trees[12].cap = 40.0;
            break;  // below the minimum
        default:
            break;
    }
    // True for clusters 4, 13, 22 and 31. The dead tree is a copy of the last one, sharing its
    // place and measurements, and comes on top of the drawn count.
    if (cluster % 9 == 4) {  // dead standing trees
        FieldTree dead = trees.back();
        dead.code = QStringLiteral("Z00");
        dead.quality = 4;
        dead.remark = QStringLiteral("morta");
        trees.push_back(dead);
    }
    return trees;
}

void addTrees(const QString& folder, const QString& number, const std::vector<FieldTree>& trees) {
    const QString path = store::unitDatabasePath(folder, number);
    // QFile::copy does not overwrite, so a unit file that already exists ends in this error too.
    if (!QFile::copy(store::fileIn(folder, QStringLiteral("amostra.mdb")), path))
        throw store::Error(QStringLiteral("Não foi possível criar %1.").arg(path));
    store::Database db(path);
    store::Transaction t(db);
    store::RecordSet r(db, QStringLiteral("0"));
    // Trees are numbered from 1 in list order, afresh in each unit.
    int n = 0;
    for (const FieldTree& tree : trees)
        fielddata::addFieldTree(
            r, {++n, tree.us, tree.stake, tree.code, tree.cap, tree.height, tree.quality,
                tree.remark.isEmpty() ? QVariant() : QVariant(tree.remark)});
    t.commit();
}

}  // namespace

DemoPopulation createDemoPopulation(const QString& appFolder, const QString& parent) {
    DemoPopulation demo;
    demo.folder = workspace::createPopulation(appFolder, parent);
    // An empty path is createPopulation's sign that no number was free; here it becomes an
    // exception, because nothing can be built without a folder.
    if (demo.folder.isEmpty())
        throw store::Error(
            QStringLiteral("Já existem as 99 populações em %1; a demonstração não foi criada.")
                .arg(parent));
    Draw draw(20240817);
    {
        store::Database vars(store::fileIn(demo.folder, QStringLiteral("var.mdb")));
        store::RecordSet r(vars, QStringLiteral("0"));
        // No record is added: the edit changes the one the set opens on.
        r.edit();
        r.setValue(QStringLiteral("Area_Nome"),
                   QStringLiteral("Demonstração - Floresta de terra firme do Tapajós"));
        r.setValue(QStringLiteral("Area_Pop"), 12500);
        r.update();
    }
    {
        store::Database main(store::fileIn(demo.folder, QStringLiteral("arboreal.mdb")));
        addSpeciesRegister(main);
        // Must run before the tree loop, since both take numbers from the same generator.
        addHeaders(main, draw);
    }
    for (int c = 0; c < clusterCount; ++c) {
        const std::vector<FieldTree> trees = clusterTrees(draw, c);
        addTrees(demo.folder, sampleNumber(c), trees);
        // Counts what was really written, the added dead trees included.
        demo.trees += int(trees.size());
    }
    demo.units = clusterCount;
    // 25, without the Z00 entry that the register also holds.
    demo.species = speciesCount;
    return demo;
}

}  // namespace lote

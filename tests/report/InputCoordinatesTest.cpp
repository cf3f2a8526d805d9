// The files of a run on a genome whose records hold letters the run does not
// keep (N runs, an IUPAC code, a record opening and ending with Ns, one of
// Ns alone), an empty record among them, and are
// short enough that reads run across their ends: every file speaks in the
// genome file's own coordinates.
#include "GenomeInput.h"
#include "PlacementFile.h"
#include "PlacementRecords.h"
#include "ReadFiles.h"
#include "RunReport.h"
#include "TempFolder.h"
#include "ReadFileTestSupport.h"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <atomic>
#include <map>
#include <memory>
#include <sstream>

namespace {

// Three records of bases: chrA with an N run inside, chrB with an IUPAC
// letter and a run of lower-case n, chrC opening and ending with Ns; between
// them records without a base, which tools that match records by their
// place in the header count too: one of Ns alone and two empty ones, the
// last at the file's end.
std::vector<InputRecord> FileRecords()
{
    uint32_t nSeed = 4242;
    return {
        {"chrA", RandomBases(600, nSeed) + std::string(40, 'N') + RandomBases(400, nSeed)},
        {"allN", std::string(30, 'N')},
        {"chrB", RandomBases(300, nSeed) + "R" + RandomBases(500, nSeed) + std::string(10, 'n') + RandomBases(200, nSeed)},
        {"empty", ""},
        {"chrC", std::string(20, 'N') + RandomBases(800, nSeed) + "NNNNN"},
        {"emptyAtTheEnd", ""},
    };
}

bool IsBase(char c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

struct RunCase
{
    const char* pName;
    bool bErrors;
    int nReadSize;
    int nCoverage;
    uint32_t nSeed;

    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.pName; }
};

class InputCoordinates : public TempFolderTest, public testing::WithParamInterface<RunCase>
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        const RunCase& c = GetParam();
        m_records = FileRecords();
        const std::string text = FastaText(m_records);
        std::string genome;
        CBaseFilter filter;
        filter.Append(text.data(), text.size(), genome);
        SequencerParams params;
        params.dErrorRate = 0.05;
        params.bReadHasErrors = c.bErrors;
        params.nReadSize = c.nReadSize;
        params.nTargetCoverage = c.nCoverage;
        params.seed = c.nSeed;
        std::string error;
        m_pSeq = CSequencer::CreateFromBases(genome, params, error);
        ASSERT_TRUE(m_pSeq) << error;
        const std::atomic<bool> bRunning{true};
        ASSERT_EQ(m_pSeq->Run(bRunning), RunResult::Completed);
        m_run = RunSummary{m_pSeq.get(), true, 0.0, DescribeGenomeText("three.fa", text)};
    }

    const InputRecord& Record(const std::string& name) const
    {
        for (const InputRecord& r : m_records)
            if (r.name == name)
                return r;
        ADD_FAILURE() << "no record " << name;
        return m_records.front();
    }

    std::string Path(const char* pName) const { return (m_dir / pName).string(); }

    std::vector<InputRecord> m_records;
    std::unique_ptr<CSequencer> m_pSeq;
    RunSummary m_run;
};

}  // namespace

// Each read's truth names a base of the file: walking the file's letters
// from there, skipping those the run dropped and going on into the next
// record, gives the read's bases with exactly its stated substitutions.
TEST_P(InputCoordinates, FastqTruthIsInTheFilesCoordinates)
{
    std::string text;
    WriteReadsFastq(m_run, [&](std::string_view piece) { text += piece; });
    std::istringstream lines(text);
    std::string header, bases, plus, qualities;
    int nReads = 0, nAcrossDropped = 0;
    while (std::getline(lines, header) && std::getline(lines, bases) && std::getline(lines, plus) &&
           std::getline(lines, qualities)) {
        SCOPED_TRACE(header);
        std::istringstream words(header);
        std::string name, record, start, strand, substitutions;
        words >> name >> record >> start >> strand >> substitutions;
        ASSERT_EQ(record.rfind("record=", 0), 0u);
        const size_t nStart = std::stoul(start.substr(6));
        size_t r = 0;
        while (m_records[r].name != record.substr(7))
            ASSERT_LT(++r, m_records.size());
        ASSERT_LT(nStart, m_records[r].letters.size());
        EXPECT_TRUE(IsBase(m_records[r].letters[nStart])) << "the start is a base the run kept";
        std::string cut;
        bool bSkipped = false;
        for (size_t q = nStart; cut.size() < bases.size() && r < m_records.size();) {
            const char c = m_records[r].letters[q];
            if (IsBase(c))
                cut += c;
            else
                bSkipped = true;
            // On into the next record with a letter.
            for (++q; r < m_records.size() && q == m_records[r].letters.size(); ++r)
                q = 0;
        }
        nAcrossDropped += bSkipped;
        const std::string placed = strand == "strand=-" ? ReverseComplement(cut) : cut;
        ASSERT_EQ(placed.size(), bases.size());
        int nDiffer = 0;
        for (size_t j = 0; j < bases.size(); ++j)
            nDiffer += placed[j] != bases[j];
        EXPECT_EQ(nDiffer, GetParam().bErrors ? std::stoi(substitutions.substr(14)) : 0);
        ++nReads;
    }
    EXPECT_EQ(nReads, m_pSeq->ReadsRead());
    EXPECT_GT(nAcrossDropped, 0) << "some reads were cut across dropped letters";
}

// The BAM: one @SQ per record of the file in its order, at its length in the
// file (records without a base included), every alignment walks the file's
// letters (M over bases, N exactly over the letters dropped), NM is the edit
// distance to them, a read past a record's end goes on in a supplementary
// record, and the depth of all records (secondaries and supplementaries
// included) equals the bedGraph at every position; the consensus has the
// file's lengths with N where the run has no base.
TEST_P(InputCoordinates, PlacementsDepthsAndConsensusAreInTheFilesCoordinates)
{
    std::string error;
    ASSERT_TRUE(SavePlacements(Path("p.bam"), m_run, "cl", error)) << error;
    ASSERT_TRUE(SaveResult(ResultFile::Depths, Path("d.bedgraph"), m_run, error)) << error;
    ASSERT_TRUE(SaveResult(ResultFile::Consensus, Path("c.fa"), m_run, error)) << error;

    samFile* fp = sam_open(Path("p.bam").c_str(), "r");
    ASSERT_TRUE(fp);
    sam_hdr_t* h = sam_hdr_read(fp);
    ASSERT_TRUE(h);
    ASSERT_EQ(sam_hdr_nref(h), static_cast<int>(m_records.size()));
    std::map<std::string, std::vector<int>> depths;
    for (int i = 0; i < static_cast<int>(m_records.size()); ++i) {
        const InputRecord& r = m_records[static_cast<size_t>(i)];
        EXPECT_EQ(sam_hdr_tid2name(h, i), r.name);
        EXPECT_EQ(sam_hdr_tid2len(h, i), static_cast<hts_pos_t>(r.letters.size()));
        depths[r.name].assign(r.letters.size(), 0);
    }
    bam1_t* b = bam_init1();
    int nSkips = 0, nSupplementary = 0;
    while (sam_read1(fp, h, b) >= 0) {
        if (b->core.flag & BAM_FUNMAP)
            continue;
        const std::string qname = bam_get_qname(b);
        SCOPED_TRACE(qname);
        const InputRecord& r = Record(sam_hdr_tid2name(h, b->core.tid));
        std::vector<int>& depth = depths[r.name];
        nSupplementary += (b->core.flag & BAM_FSUPPLEMENTARY) != 0;
        if (b->core.flag & BAM_FSUPPLEMENTARY) {
            EXPECT_NE(bam_aux_get(b, "SA"), nullptr);
        }
        const uint32_t* pCigar = bam_get_cigar(b);
        int64_t q = b->core.pos, nEdits = 0;
        int nRead = 0;
        for (uint32_t i = 0; i < b->core.n_cigar; ++i) {
            const int nLength = static_cast<int>(bam_cigar_oplen(pCigar[i]));
            switch (bam_cigar_op(pCigar[i])) {
            case BAM_CSOFT_CLIP:
                nRead += nLength;
                break;
            case BAM_CMATCH:
                for (int j = 0; j < nLength; ++j, ++q, ++nRead) {
                    ASSERT_LT(q, static_cast<int64_t>(r.letters.size()));
                    EXPECT_TRUE(IsBase(r.letters[static_cast<size_t>(q)])) << "M over a dropped letter at " << q;
                    nEdits += seq_nt16_str[bam_seqi(bam_get_seq(b), nRead)] != r.letters[static_cast<size_t>(q)];
                    ++depth[static_cast<size_t>(q)];
                }
                break;
            case BAM_CREF_SKIP:
                // Letters the read never had: no edit.
                ++nSkips;
                for (int j = 0; j < nLength; ++j, ++q)
                    EXPECT_FALSE(IsBase(r.letters[static_cast<size_t>(q)])) << "N over a base at " << q;
                break;
            default:
                ADD_FAILURE() << "unexpected CIGAR operation";
            }
        }
        EXPECT_EQ(nRead, b->core.l_qseq);
        const uint8_t* pNm = bam_aux_get(b, "NM");
        ASSERT_TRUE(pNm);
        EXPECT_EQ(bam_aux2i(pNm), nEdits);
    }
    EXPECT_GT(nSkips, 0) << "reads across the N runs";
    EXPECT_GT(nSupplementary, 0) << "reads across a record's end";
    bam_destroy1(b);
    sam_hdr_destroy(h);
    sam_close(fp);

    // The bedGraph, position by position.
    std::istringstream bed(Slurp(Path("d.bedgraph")));
    std::string line;
    std::getline(bed, line);
    std::map<std::string, std::vector<int>> bedDepths;
    for (const InputRecord& r : m_records)
        bedDepths[r.name].assign(r.letters.size(), -1);
    std::string chrom;
    int64_t nFrom = 0, nTo = 0;
    int nDepth = 0;
    while (bed >> chrom >> nFrom >> nTo >> nDepth) {
        ASSERT_TRUE(bedDepths.count(chrom)) << chrom;
        ASSERT_LE(nTo, static_cast<int64_t>(bedDepths[chrom].size()));
        for (int64_t q = nFrom; q < nTo; ++q)
            bedDepths[chrom][static_cast<size_t>(q)] = nDepth;
    }
    for (const InputRecord& r : m_records) {
        const std::vector<int>& want = depths[r.name];
        const std::vector<int>& got = bedDepths[r.name];
        for (size_t q = 0; q < want.size(); ++q)
            ASSERT_EQ(got[q], want[q]) << r.name << ":" << q;
    }

    // The consensus: one record per input record at its length, N exactly
    // where the file has a letter the run dropped.
    std::istringstream fasta(Slurp(Path("c.fa")));
    std::map<std::string, std::string> consensus;
    std::vector<std::string> names;
    for (std::string current; std::getline(fasta, line);) {
        if (line[0] == '>') {
            current = line.substr(1, line.find(' ') - 1);
            names.push_back(current);
        } else
            consensus[current] += line;
    }
    ASSERT_EQ(names.size(), m_records.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], m_records[i].name);
    for (const InputRecord& r : m_records) {
        ASSERT_EQ(consensus[r.name].size(), r.letters.size()) << r.name;
        for (size_t q = 0; q < r.letters.size(); ++q)
            EXPECT_EQ(consensus[r.name][q] == 'N', !IsBase(r.letters[q])) << r.name << ":" << q;
    }
}

// The browser's SAM text, written without htslib, is htslib's SAM byte for
// byte on a genome with dropped letters: the skips in the CIGARs, the
// lengths of the records in the file and the pieces past a record's end.
TEST_P(InputCoordinates, SamTextWithoutHtslibIsHtslibsSam)
{
    std::string error;
    ASSERT_TRUE(SavePlacements(Path("p.sam"), m_run, "cl", error)) << error;
    std::string text;
    EXPECT_TRUE(WritePlacementsSam(m_run, "cl", [&text](std::string_view piece) { text += piece; }));
    const std::string sam = Slurp(Path("p.sam"));
    ASSERT_FALSE(sam.empty());
    EXPECT_EQ(text, sam);
    // Some record's CIGAR (the sixth field) deletes letters the run dropped.
    bool bSkip = false;
    std::istringstream lines(sam);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 6 && std::getline(fields, field, '\t'); ++i) {
        }
        bSkip = bSkip || (line[0] != '@' && field.find('N') != std::string::npos);
    }
    EXPECT_TRUE(bSkip) << "no skip in the case";
    EXPECT_NE(sam.find("\tSA:Z:"), std::string::npos) << "no read across a record's end in the case";
}

INSTANTIATE_TEST_SUITE_P(Runs, InputCoordinates,
                         testing::Values(RunCase{"ErrorFree", false, 100, 8, 11},
                                         RunCase{"WithErrors", true, 100, 8, 12},
                                         RunCase{"LongReads", true, 250, 10, 13}),
                         [](const testing::TestParamInfo<RunCase>& info) { return info.param.pName; });

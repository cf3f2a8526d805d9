#include "GenomeInput.h"
#include "PlacementFile.h"
#include "PlacementRecords.h"
#include "ReadFiles.h"
#include "TempFolder.h"
#include "ReadFileTestSupport.h"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// A genome file of two records of random bases with a repeat: the first
// record's last 300 bases open the second one too, so reads there verify
// at two starts.
std::string TwoRecordText()
{
    uint32_t nSeed = 777;
    const std::string first = RandomBases(1500, nSeed);
    return ">chrA first\n" + first + "\n>chrB second\n" + first.substr(1200) + RandomBases(1700, nSeed) + "\n";
}

constexpr int kFirstLength = 1500, kSecondLength = 2000, kReadSize = 120;

// One record as read back by htslib.
struct SamRecord
{
    std::string name;
    int nFlag = 0;
    int nTid = -1;
    int64_t nPos = -1;
    int nMapq = 0;
    std::string cigar;
    int nAligned = 0;
    std::string seq;
    int64_t nMismatches = -1;
    int64_t nScaffoldMismatches = -1;
    int64_t nCandidates = -1;
    std::string readGroup;
    std::string sa;
};

struct SamFile
{
    std::vector<std::string> names;
    std::vector<int64_t> lengths;
    std::string headerText;
    std::vector<SamRecord> records;
};

SamFile ReadBack(const std::string& path)
{
    SamFile file;
    samFile* fp = sam_open(path.c_str(), "r");
    if (!fp) {
        ADD_FAILURE() << "htslib cannot open " << path;
        return file;
    }
    sam_hdr_t* h = sam_hdr_read(fp);
    EXPECT_TRUE(h);
    if (!h) {
        sam_close(fp);
        return file;
    }
    file.headerText = sam_hdr_str(h);
    for (int i = 0; i < sam_hdr_nref(h); ++i) {
        file.names.push_back(sam_hdr_tid2name(h, i));
        file.lengths.push_back(sam_hdr_tid2len(h, i));
    }
    bam1_t* b = bam_init1();
    int nRead = 0;
    while ((nRead = sam_read1(fp, h, b)) >= 0) {
        SamRecord r;
        r.name = bam_get_qname(b);
        r.nFlag = b->core.flag;
        r.nTid = b->core.tid;
        r.nPos = b->core.pos;
        r.nMapq = b->core.qual;
        const uint32_t* pCigar = bam_get_cigar(b);
        for (uint32_t i = 0; i < b->core.n_cigar; ++i) {
            r.cigar += std::to_string(bam_cigar_oplen(pCigar[i])) + bam_cigar_opchr(pCigar[i]);
            if (bam_cigar_op(pCigar[i]) == BAM_CMATCH)
                r.nAligned += static_cast<int>(bam_cigar_oplen(pCigar[i]));
        }
        for (int i = 0; i < b->core.l_qseq; ++i)
            r.seq += seq_nt16_str[bam_seqi(bam_get_seq(b), i)];
        if (const uint8_t* p = bam_aux_get(b, "NM"))
            r.nMismatches = bam_aux2i(p);
        if (const uint8_t* p = bam_aux_get(b, kCandidatesTag))
            r.nCandidates = bam_aux2i(p);
        if (const uint8_t* p = bam_aux_get(b, kScaffoldMismatchesTag))
            r.nScaffoldMismatches = bam_aux2i(p);
        if (const uint8_t* p = bam_aux_get(b, "RG"))
            r.readGroup = bam_aux2Z(p);
        if (const uint8_t* p = bam_aux_get(b, "SA"))
            r.sa = bam_aux2Z(p);
        file.records.push_back(r);
    }
    EXPECT_EQ(nRead, -1) << "the file ends cleanly";
    bam_destroy1(b);
    sam_hdr_destroy(h);
    EXPECT_EQ(sam_close(fp), 0);
    return file;
}

// A run on the two-record genome at a 10 % scaffold error rate, to the end.
class Placements : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_text = TwoRecordText();
        CBaseFilter filter;
        filter.Append(m_text.data(), m_text.size(), m_genome);
        SequencerParams params;
        params.dErrorRate = 0.10;
        params.nReadSize = kReadSize;
        params.nTargetCoverage = 8;
        params.seed = 2024;
        params.nThreads = 2;
        std::string error;
        m_pSeq = CSequencer::CreateFromBases(m_genome, params, error);
        ASSERT_TRUE(m_pSeq) << error;
        const std::atomic<bool> bRunning{true};
        ASSERT_EQ(m_pSeq->Run(bRunning), RunResult::Completed);
        m_run = RunSummary{m_pSeq.get(), true, 0.0, DescribeGenomeText("two.fa", m_text)};
    }

    std::string Path(const char* pName) const { return (m_dir / pName).string(); }

    std::string m_text, m_genome;
    std::unique_ptr<CSequencer> m_pSeq;
    RunSummary m_run;
};

}  // namespace

// The BAM as htslib reads it back: every read once as a primary or unmapped
// record, secondaries for further starts, coordinates within the records,
// sorted, NM against the genome and the scaffold's mismatches in their own
// tag, a read past its record's end clipped there and continued as a
// supplementary record in the next, the two linked by SA.
TEST_F(Placements, BamHoldsEveryPlacementInRecordCoordinates)
{
    std::string error;
    ASSERT_TRUE(SavePlacements(Path("p.bam"), m_run, "sequencer-cli x --placements p.bam", error)) << error;
    const SamFile file = ReadBack(Path("p.bam"));
    EXPECT_EQ(file.names, (std::vector<std::string>{"chrA", "chrB"}));
    EXPECT_EQ(file.lengths, (std::vector<int64_t>{kFirstLength, kSecondLength}));
    EXPECT_EQ(file.headerText.rfind("@HD\tVN:1.6\tSO:coordinate\n", 0), 0u) << file.headerText;
    EXPECT_NE(file.headerText.find("@PG\tID:sequencer\tPN:sequencer\tVN:"), std::string::npos);
    EXPECT_NE(file.headerText.find("\tCL:sequencer-cli x --placements p.bam\n"), std::string::npos);
    EXPECT_NE(file.headerText.find("@RG\tID:chrA\tSM:chrA\tPL:CAPILLARY\tDS:"), std::string::npos)
        << file.headerText;

    // The reads as read, and where they were cut, from the FASTQ's writer.
    std::map<std::string, std::string> readBases;
    m_pSeq->ReplayReads(ReplaySearch::None, [&](const ReplayedRead& read) {
        readBases[ReadName(read.nNumber)] = std::string(read.pBases, kReadSize);
        return true;
    });
    ASSERT_EQ(static_cast<int64_t>(readBases.size()), m_pSeq->ReadsRead());

    const std::string scaffold = m_pSeq->ScaffoldText();
    std::map<std::string, int> primaries, placements;
    int64_t nMatches = 0, nUnmapped = 0, nClipped = 0, nSecondary = 0, nSupplementary = 0;
    std::pair<int, int64_t> last{0, 0};
    bool bUnmappedSeen = false;
    for (const SamRecord& r : file.records) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(readBases.count(r.name));
        const std::string& asRead = readBases[r.name];
        EXPECT_GE(r.nCandidates, 0);
        EXPECT_EQ(r.readGroup, "chrA");
        if (r.nFlag & BAM_FUNMAP) {
            EXPECT_EQ(r.nFlag, BAM_FUNMAP);
            EXPECT_EQ(r.nTid, -1);
            EXPECT_EQ(r.seq, asRead);
            ++nUnmapped;
            ++primaries[r.name];
            bUnmappedSeen = true;
            continue;
        }
        EXPECT_FALSE(bUnmappedSeen) << "unmapped records come last";
        EXPECT_EQ((r.nFlag & ~(BAM_FREVERSE | BAM_FSECONDARY | BAM_FSUPPLEMENTARY)), 0);
        ASSERT_GE(r.nTid, 0);
        ASSERT_LT(r.nTid, 2);
        EXPECT_GE(std::pair(r.nTid, r.nPos), last) << "sorted by coordinate";
        last = {r.nTid, r.nPos};
        // SEQ as placed: the read, or its reverse complement when flagged.
        EXPECT_EQ(r.seq, r.nFlag & BAM_FREVERSE ? ReverseComplement(asRead) : asRead);
        const int64_t nRecordLength = r.nTid == 0 ? kFirstLength : kSecondLength;
        int64_t nFrom = 0, nWant = 0;
        if (r.nFlag & BAM_FSUPPLEMENTARY) {
            // The rest of a read that began at the end of chrA.
            ++nSupplementary;
            EXPECT_EQ(r.nTid, 1);
            EXPECT_EQ(r.nPos, 0);
            nWant = kReadSize - r.nAligned;
            nFrom = nWant;
            nWant = r.nAligned;
            EXPECT_EQ(r.cigar, std::to_string(nFrom) + "S" + std::to_string(nWant) + "M");
            EXPECT_EQ(r.sa.rfind("chrA," + std::to_string(kFirstLength - nFrom + 1) + ",", 0), 0u) << r.sa;
        } else {
            ++nMatches;
            ++placements[r.name];
            if (r.nFlag & BAM_FSECONDARY)
                ++nSecondary;
            else
                ++primaries[r.name];
            // Within the record; the part past its end soft-clipped.
            nWant = std::min<int64_t>(kReadSize, nRecordLength - r.nPos);
            ASSERT_GT(nWant, 0);
            EXPECT_EQ(r.nAligned, nWant);
            EXPECT_EQ(r.cigar, nWant == kReadSize ? std::to_string(kReadSize) + "M"
                                                  : std::to_string(nWant) + "M" + std::to_string(kReadSize - nWant) + "S");
            if (nWant < kReadSize) {
                ++nClipped;
                EXPECT_EQ(r.sa, "chrB,1," + std::string(r.nFlag & BAM_FREVERSE ? "-" : "+") + "," +
                                    std::to_string(nWant) + "S" + std::to_string(kReadSize - nWant) + "M," +
                                    std::to_string(r.nMapq) + "," + r.sa.substr(r.sa.rfind(',') + 1));
            } else {
                EXPECT_EQ(r.sa, "");
            }
        }
        const int64_t nGenome = (r.nTid == 0 ? 0 : kFirstLength) + r.nPos;
        int64_t nMismatches = 0, nScaffold = 0;
        for (int64_t j = 0; j < nWant; ++j) {
            const char c = r.seq[static_cast<size_t>(nFrom + j)];
            nMismatches += c != m_genome[static_cast<size_t>(nGenome + j)];
            nScaffold += c != scaffold[static_cast<size_t>(nGenome + j)];
        }
        EXPECT_EQ(r.nMismatches, nMismatches);
        EXPECT_EQ(r.nScaffoldMismatches, nScaffold);
    }
    EXPECT_EQ(nSupplementary, nClipped) << "each clipped part continues in the next record";
    for (const auto& [name, n] : placements)
        EXPECT_EQ(file.records.empty() ? 0 : 1, primaries[name]) << name;
    // The primary is the read's start with the fewest scaffold mismatches,
    // the leftmost of equals; a read the run placed twice is not sure of
    // either start.
    std::map<std::string, const SamRecord*> primary;
    for (const SamRecord& r : file.records)
        if (!(r.nFlag & (BAM_FUNMAP | BAM_FSECONDARY | BAM_FSUPPLEMENTARY)))
            primary[r.name] = &r;
    for (const SamRecord& r : file.records) {
        if (r.nFlag & (BAM_FUNMAP | BAM_FSUPPLEMENTARY))
            continue;
        SCOPED_TRACE(r.name);
        const SamRecord& first = *primary[r.name];
        EXPECT_LE(std::pair(first.nScaffoldMismatches, std::pair(first.nTid, first.nPos)),
                  std::pair(r.nScaffoldMismatches, std::pair(r.nTid, r.nPos)));
        if (placements[r.name] > 1) {
            EXPECT_LE(r.nMapq, 3);
        }
    }
    EXPECT_EQ(primaries.size(), readBases.size()) << "every read, one primary or unmapped record each";
    EXPECT_EQ(nMatches, m_pSeq->Matches());
    EXPECT_EQ(static_cast<int64_t>(placements.size()), m_pSeq->ReadsMapped());
    EXPECT_EQ(nUnmapped, m_pSeq->ReadsRead() - m_pSeq->ReadsMapped());
    EXPECT_GT(nClipped, 0) << "a read that runs past chrA's end";
    EXPECT_GT(nSecondary, 0) << "reads of the repeat verify twice";

    // The index beside it answers a region query on the second record.
    ASSERT_TRUE(fs::exists(Path("p.bam.bai")));
    samFile* fp = sam_open(Path("p.bam").c_str(), "r");
    sam_hdr_t* h = sam_hdr_read(fp);
    hts_idx_t* pIndex = sam_index_load(fp, Path("p.bam").c_str());
    ASSERT_TRUE(pIndex);
    hts_itr_t* pIter = sam_itr_querys(pIndex, h, "chrB:1001-1100");
    ASSERT_TRUE(pIter);
    bam1_t* b = bam_init1();
    int nFound = 0;
    while (sam_itr_next(fp, pIter, b) >= 0) {
        EXPECT_EQ(b->core.tid, 1);
        EXPECT_LT(b->core.pos, 1100);
        EXPECT_GT(bam_endpos(b), 1000);
        ++nFound;
    }
    int nWant = 0;
    for (const SamRecord& r : file.records)
        nWant += r.nTid == 1 && r.nPos < 1100 && r.nPos + r.nAligned > 1000;
    EXPECT_EQ(nFound, nWant);
    EXPECT_GT(nFound, 0);
    bam_destroy1(b);
    hts_itr_destroy(pIter);
    hts_idx_destroy(pIndex);
    sam_hdr_destroy(h);
    sam_close(fp);
}

// SAM holds the same records as the BAM, as text, and no index is written.
TEST_F(Placements, SamHoldsTheBamsRecordsAsText)
{
    std::string error;
    ASSERT_TRUE(SavePlacements(Path("p.bam"), m_run, "cl", error)) << error;
    ASSERT_TRUE(SavePlacements(Path("p.sam"), m_run, "cl", error)) << error;
    EXPECT_EQ(Slurp(Path("p.sam")).rfind("@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:chrA\tLN:1500\n@SQ\tSN:chrB\tLN:2000\n", 0),
              0u);
    const SamFile bam = ReadBack(Path("p.bam")), sam = ReadBack(Path("p.sam"));
    ASSERT_EQ(bam.records.size(), sam.records.size());
    for (size_t i = 0; i < bam.records.size(); ++i) {
        EXPECT_EQ(bam.records[i].name, sam.records[i].name);
        EXPECT_EQ(bam.records[i].nPos, sam.records[i].nPos);
        EXPECT_EQ(bam.records[i].cigar, sam.records[i].cigar);
        EXPECT_EQ(bam.records[i].nMismatches, sam.records[i].nMismatches);
    }
    EXPECT_FALSE(fs::exists(Path("p.sam.bai")));
}

// The text the browser's module writes without htslib is htslib's SAM byte
// for byte: control characters in the command line too, the clipped read
// past the first record's end with its supplementary record, the starts the
// run did not count (XA), the read group and the unplaced reads included.
TEST_F(Placements, SamTextWithoutHtslibIsHtslibsSam)
{
    const std::string commandLine = "sequencer-cli 'two\tfa' --seed 2024\n";
    std::string error;
    ASSERT_TRUE(SavePlacements(Path("p.sam"), m_run, commandLine, error)) << error;
    std::string text;
    WritePlacementsSam(m_run, commandLine, [&text](std::string_view piece) { text += piece; });
    const std::string sam = Slurp(Path("p.sam"));
    ASSERT_FALSE(sam.empty());
    EXPECT_EQ(text, sam);
    EXPECT_NE(sam.find("\t4\t*\t0\t0\t*\t"), std::string::npos) << "no unplaced read in the case";
    EXPECT_NE(sam.find("S\t*\t0\t0\t"), std::string::npos) << "no clipped read in the case";
    EXPECT_NE(sam.find("\tSA:Z:"), std::string::npos) << "no supplementary record in the case";
    EXPECT_NE(sam.find("\tXA:Z:"), std::string::npos) << "no start past the run's in the case";
    EXPECT_NE(sam.find("\n@RG\tID:"), std::string::npos) << "no read group in the header";
}

// The other three files name the same two records with the same coordinates.
TEST_F(Placements, EveryFileNamesTheRecords)
{
    std::string error;
    ASSERT_TRUE(SaveResult(ResultFile::Depths, Path("d.bedgraph"), m_run, error)) << error;
    ASSERT_TRUE(SaveResult(ResultFile::Consensus, Path("c.fa"), m_run, error)) << error;
    ASSERT_TRUE(SaveReadsFastq(Path("r.fq"), m_run, error)) << error;

    // bedGraph: chrA's runs cover 0..1500, chrB's 0..2000, each run's depth
    // the sequencer's at the run's genome positions.
    std::istringstream bed(Slurp(Path("d.bedgraph")));
    std::string line;
    std::getline(bed, line);
    std::map<std::string, int64_t> covered;
    while (std::getline(bed, line)) {
        std::istringstream fields(line);
        std::string chrom;
        int64_t nStart = 0, nEnd = 0;
        int nDepth = 0;
        fields >> chrom >> nStart >> nEnd >> nDepth;
        ASSERT_TRUE(chrom == "chrA" || chrom == "chrB") << line;
        EXPECT_EQ(nStart, covered[chrom]) << line;
        covered[chrom] = nEnd;
        const int64_t nOffset = chrom == "chrA" ? 0 : kFirstLength;
        for (int64_t q = nStart; q < nEnd; ++q)
            ASSERT_EQ(m_pSeq->Depth(static_cast<int>(nOffset + q)), nDepth) << line;
    }
    EXPECT_EQ(covered["chrA"], kFirstLength);
    EXPECT_EQ(covered["chrB"], kSecondLength);

    // Consensus: one record per genome record, the same names.
    std::istringstream fasta(Slurp(Path("c.fa")));
    std::vector<std::string> headers, sequences;
    while (std::getline(fasta, line)) {
        if (line[0] == '>') {
            headers.push_back(line);
            sequences.emplace_back();
        } else
            sequences.back() += line;
    }
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].rfind(">chrA consensus of two.fa, seed 2024, accuracy ", 0), 0u) << headers[0];
    EXPECT_EQ(headers[1].rfind(">chrB consensus of two.fa, seed 2024, accuracy ", 0), 0u) << headers[1];
    EXPECT_EQ(sequences[0] + sequences[1], m_pSeq->ConsensusText());
    EXPECT_EQ(sequences[0].size(), static_cast<size_t>(kFirstLength));

    // FASTQ: a read cut in chrB is named by chrB with its start within it.
    std::istringstream fastq(Slurp(Path("r.fq")));
    int nInSecond = 0;
    while (std::getline(fastq, line)) {
        if (line[0] != '@')
            continue;
        const size_t nRecord = line.find(" record=") + 8;
        const std::string record = line.substr(nRecord, line.find(' ', nRecord) - nRecord);
        const int64_t nStart = std::stoll(line.substr(line.find(" start=") + 7));
        ASSERT_TRUE(record == "chrA" || record == "chrB") << line;
        EXPECT_LT(nStart, record == "chrA" ? kFirstLength : kSecondLength) << line;
        nInSecond += record == "chrB";
    }
    EXPECT_GT(nInSecond, 0);
}

// The index a BAM gets: a BAI while every record's positions in the file,
// dropped letters included, stay below 2^29; a CSI past that; both names
// before the genome is known.
TEST(PlacementIndex, KindFollowsTheLongestRecordInFileCoordinates)
{
    constexpr int64_t kBaiLimit = int64_t{1} << 29;
    struct Case
    {
        const char* pName;
        std::vector<GenomeRecord> records;
        PlacementIndexKind kind;
    };
    const GenomeRecord shortRecord{"s", 0, 1000};
    GenomeRecord paddedToLimit{"p", 1000, kBaiLimit - 5, {{10, 5}}, {5}};
    const std::vector<Case> cases{
        {"short", {shortRecord}, PlacementIndexKind::Bai},
        {"just below", {shortRecord, {"b", 1000, kBaiLimit - 1}}, PlacementIndexKind::Bai},
        {"at the limit", {shortRecord, {"a", 1000, kBaiLimit}}, PlacementIndexKind::Csi},
        {"at the limit with dropped letters", {shortRecord, paddedToLimit}, PlacementIndexKind::Csi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const std::vector<PlacementIndex> index = PlacementIndexFiles("dir/p.bam", &c.records);
        ASSERT_EQ(index.size(), 1u);
        EXPECT_EQ(index[0].kind, c.kind);
        EXPECT_EQ(index[0].path, c.kind == PlacementIndexKind::Bai ? "dir/p.bam.bai" : "dir/p.bam.csi");
        EXPECT_EQ(index[0].nMinShift, c.kind == PlacementIndexKind::Bai ? 0 : 14);
    }
    const std::vector<PlacementIndex> either = PlacementIndexFiles("p.BAM", nullptr);
    ASSERT_EQ(either.size(), 2u);
    EXPECT_EQ(either[0].path, "p.BAM.bai");
    EXPECT_EQ(either[1].path, "p.BAM.csi");
    EXPECT_EQ(either[1].kind, PlacementIndexKind::Csi);
}

// samtools, where it is installed, takes the file as sound and indexed.
TEST_F(Placements, SamtoolsChecksAndCountsTheIndexedBam)
{
    if (std::system("command -v samtools > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "samtools is not installed";
    std::string error;
    ASSERT_TRUE(SavePlacements(Path("p.bam"), m_run, "cl", error)) << error;
    EXPECT_EQ(std::system(("samtools quickcheck -v '" + Path("p.bam") + "'").c_str()), 0);
    const std::string command = "samtools idxstats '" + Path("p.bam") + "' > '" + Path("idxstats.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Per record: name, length, mapped records, unmapped records with it;
    // then "*" with the reads placed nowhere.
    std::istringstream stats(Slurp(Path("idxstats.txt")));
    std::string name;
    int64_t nLength = 0, nMapped = 0, nUnmapped = 0, nAllMapped = 0;
    std::vector<std::string> names;
    while (stats >> name >> nLength >> nMapped >> nUnmapped) {
        names.push_back(name);
        if (name == "*") {
            EXPECT_EQ(nUnmapped, m_pSeq->ReadsRead() - m_pSeq->ReadsMapped());
        }
        nAllMapped += nMapped;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"chrA", "chrB", "*"}));
    int64_t nSupplementary = 0;
    for (const SamRecord& r : ReadBack(Path("p.bam")).records)
        nSupplementary += (r.nFlag & BAM_FSUPPLEMENTARY) != 0;
    EXPECT_EQ(nAllMapped, m_pSeq->Matches() + nSupplementary);
}

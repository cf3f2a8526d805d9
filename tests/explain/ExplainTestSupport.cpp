/*
 * Makes a repeatable genome, runs a sequencer over it, and reads a BAM back through htslib itself,
 * which gives tests a second view of placements. A BAM that cannot be opened or queried adds a
 * non-fatal gtest failure and yields an empty list, so callers carry on.
 */
#include "ExplainTestSupport.h"

#include "PlacementRecords.h"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <atomic>
#include <random>

std::string MadeUpGenome(int nLength, int nRepeatFrom, int nRepeatLength, int nRepeatTo)
{
    std::mt19937 random(20261217);
    std::string bases(static_cast<size_t>(nLength), 'A');
    // Raw generator output, not a library distribution, keeps the letters the same on every
    // standard library.
    for (char& c : bases)
        c = "ACGT"[random() % 4];
    // substr copies first, so the stretches may overlap. From 100, length 50, to 700 makes [700,
    // 750) equal [100, 150); a target running past the end would lengthen the genome.
    if (nRepeatLength > 0)
        bases.replace(static_cast<size_t>(nRepeatTo), static_cast<size_t>(nRepeatLength),
                      bases.substr(static_cast<size_t>(nRepeatFrom), static_cast<size_t>(nRepeatLength)));
    return bases;
}

std::unique_ptr<CSequencer> RunOver(const std::string& bases, SequencerParams params, int64_t nReadLimit)
{
    params.nThreads = 2;
    std::unique_ptr<CSequencer> s = MustCreate(bases, params);
    // Stays true, so only completion or the read limit ends the run.
    const std::atomic<bool> bRunning{true};
    s->Run(bRunning, {}, nReadLimit);
    return s;
}

bool BamHit::Reverse() const
{
    return (nFlag & BAM_FREVERSE) != 0;
}

std::vector<BamHit> BamQuery(const std::string& path, const std::string& region)
{
    std::vector<BamHit> out;
    samFile* fp = sam_open(path.c_str(), "r");
    if (!fp) {
        ADD_FAILURE() << "htslib cannot open " << path;
        return out;
    }
    sam_hdr_t* h = sam_hdr_read(fp);
    hts_idx_t* pIndex = h && !region.empty() ? sam_index_load(fp, path.c_str()) : nullptr;
    hts_itr_t* pIter = pIndex ? sam_itr_querys(pIndex, h, region.c_str()) : nullptr;
    if (!h || (!region.empty() && !pIter))
        ADD_FAILURE() << "no header, index or region " << region << " in " << path;
    bam1_t* b = bam_init1();
    // Without a region the file is read in order, no index needed; a region whose iterator failed
    // gives -1 and ends the loop at once.
    while (h && (region.empty() ? sam_read1(fp, h, b) : pIter ? sam_itr_next(fp, pIter, b) : -1) >= 0) {
        BamHit& hit = out.emplace_back();
        hit.name = bam_get_qname(b);
        hit.reference = b->core.tid >= 0 ? sam_hdr_tid2name(h, b->core.tid) : "*";
        hit.nPos = b->core.pos;
        hit.nFlag = b->core.flag;
        const uint32_t* pCigar = bam_get_cigar(b);
        if (b->core.n_cigar && bam_cigar_op(pCigar[0]) == BAM_CSOFT_CLIP)
            hit.nLeadingClip = static_cast<int>(bam_cigar_oplen(pCigar[0]));
        // The mismatches against the scaffold, as the region shows them.
        const uint8_t* pNm = bam_aux_get(b, kScaffoldMismatchesTag);
        hit.nMismatches = pNm ? bam_aux2i(pNm) : -1;
    }
    bam_destroy1(b);
    hts_itr_destroy(pIter);
    if (pIndex)
        hts_idx_destroy(pIndex);
    if (h)
        sam_hdr_destroy(h);
    sam_close(fp);
    return out;
}

/*
 * Translates between positions in the run's genome and offsets within one of its records, and
 * words record names for labels and messages. The constructors fill one record list that the
 * lookups share. RecordOf() and Find() give a record number; PositionIn(), RunRange() and Prefix()
 * take one.
 */
#include "Places.h"

#include "GenomeFileInfo.h"
#include "Sequencer.h"

#include <algorithm>

namespace {

// Names listed when a typed record is not found; the rest are counted.
constexpr size_t kNamesListed = 6;

}  // namespace

CGenomePlaces::CGenomePlaces(const CSequencer& sequencer)
    : CGenomePlaces(RecordsOfGenome(DescribeLoadedGenome(sequencer.Params().path, sequencer.GenomeRecords()),
                                    sequencer.GenomeLength()))
{
}

CGenomePlaces::CGenomePlaces(std::vector<GenomeRecord> records) : m_records(std::move(records)) {}

size_t CGenomePlaces::RecordOf(int64_t q) const
{
    return RecordAt(m_records, q);
}

int64_t CGenomePlaces::PositionIn(size_t nRecord, int64_t q) const
{
    const GenomeRecord& record = m_records[nRecord];
    // Beyond its ends the count goes on from its first and last bases, as a
    // clipped alignment's does.
    const int64_t nKept = q - record.nStart;
    if (nKept < 0)
        return record.InputOffset(0) + nKept;
    // With nLength 50, an nKept of 52 gives the last base's offset plus 3: the 1 steps past that
    // base, so nKept 50 lands just after it.
    if (nKept >= record.nLength)
        return record.InputOffset(record.nLength - 1) + 1 + (nKept - record.nLength);
    return record.InputOffset(nKept);
}

std::pair<int64_t, int64_t> CGenomePlaces::RunRange(size_t nRecord, int64_t nFrom, int64_t nTo) const
{
    const GenomeRecord& record = m_records[nRecord];
    return {record.nStart + record.KeptBefore(nFrom), record.nStart + record.KeptBefore(nTo)};
}

// The first exact match wins when names repeat; no match returns the record count, so test for
// that before indexing with the result.
size_t CGenomePlaces::Find(std::string_view name) const
{
    const auto it = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const GenomeRecord& record) { return record.name == name; });
    return static_cast<size_t>(it - m_records.begin());
}

std::string CGenomePlaces::Prefix(size_t nRecord) const
{
    return Several() ? m_records[nRecord].name + ":" : std::string();
}

std::string CGenomePlaces::Names() const
{
    std::string names;
    for (size_t r = 0; r < m_records.size() && r < kNamesListed; ++r)
        names += (r ? ", " : "") + m_records[r].name;
    // Eight records give six names, then " and 2 more".
    if (m_records.size() > kNamesListed)
        names += " and " + std::to_string(m_records.size() - kNamesListed) + " more";
    return names;
}

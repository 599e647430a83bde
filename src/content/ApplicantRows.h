#pragma once

namespace dotarix {

// What the application form settles in the document after its controls were written back:
// the applicant's fixed addresses (seat 1 'A', office 2 'M', delivery 3 'D') are created by
// whichever of their controls is filled first and so get their owner and kind here; the
// project's currency is always the domestic one. Tables the document lacks are passed over,
// and every filter touched is put back as it was.
void SettleApplicantRows();

} // namespace dotarix

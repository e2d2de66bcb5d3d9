/*
 * Walks a table through an XbRecordOrder and keeps the handler's own end and beginning states.
 * XbNaturalOrder steps through record numbers 1 to RecordCount() and rereads the header at the
 * ends, so records appended by other programs are reached. XbDbfHandler asks the order for a
 * record number, reads it through the file, and with Arrive steps on in the same direction past
 * hidden records.
 */
#include "xbase/dbf_handler.h"

long XbNaturalOrder::First() {
  file_.RefreshHeader();
  // An empty table gives 0, which Arrive reads as no record.
  current_ = file_.RecordCount() > 0 ? 1 : 0;
  return current_;
}

long XbNaturalOrder::Last() {
  file_.RefreshHeader();
  current_ = file_.RecordCount();
  return current_;
}

long XbNaturalOrder::Next() {
  // The header is reread only at the known end, so records appended by others become reachable.
  if (current_ + 1 > file_.RecordCount()) file_.RefreshHeader();
  if (current_ + 1 > file_.RecordCount()) {
    // Past the end: with 5 records current_ becomes 6, so a later Prior returns 5.
    current_ = file_.RecordCount() + 1;
    return 0;
  }
  return ++current_;
}

long XbNaturalOrder::Prior() {
  if (current_ <= 1) {
    current_ = 0;
    return 0;
  }
  // The count may have dropped at the last refresh; clamping keeps Prior on the last existing
  // record.
  if (current_ > file_.RecordCount() + 1) current_ = file_.RecordCount() + 1;
  return --current_;
}

bool XbNaturalOrder::Place(long recno, const char*) {
  current_ = recno;
  return true;
}

XbDbfHandler::XbDbfHandler(XbDbfFile& file) : file_(file) { SetOrder(nullptr); }

void XbDbfHandler::SetOrder(std::unique_ptr<XbRecordOrder> order) {
  natural_ = order == nullptr;
  order_ = natural_ ? std::make_unique<XbNaturalOrder>(file_) : std::move(order);
}

bool XbDbfHandler::Arrive(long recno, long (XbRecordOrder::*step)()) {
  while (recno != 0) {
    file_.GoTo(recno);
    if (!Hidden()) {
      eof_ = bof_ = false;
      return true;
    }
    recno = (order_.get()->*step)();
  }
  return false;
}

bool XbDbfHandler::First() {
  bool found = Arrive(order_->First(), &XbRecordOrder::Next);
  eof_ = bof_ = !found;
  return found;
}

bool XbDbfHandler::Last() {
  bool found = Arrive(order_->Last(), &XbRecordOrder::Prior);
  eof_ = bof_ = !found;
  return found;
}

bool XbDbfHandler::Next() {
  if (Arrive(order_->Next(), &XbRecordOrder::Next)) return true;
  eof_ = true;
  return false;
}

bool XbDbfHandler::Prior() {
  if (Arrive(order_->Prior(), &XbRecordOrder::Prior)) return true;
  bof_ = true;
  return false;
}

bool XbDbfHandler::GoToRecord(long recno) {
  file_.GoTo(recno);
  // File GoTo on count+1 sets Eof and reads nothing, so no order is placed.
  if (file_.Eof()) {
    eof_ = true;
    return false;
  }
  eof_ = bof_ = false;
  return order_->Place(recno, file_.Buffer());
}

void XbDbfHandler::GoToRecordUnplaced(long recno) {
  file_.GoTo(recno);
  if (file_.Eof()) {
    eof_ = true;
    return;
  }
  eof_ = bof_ = false;
  order_->PlaceLater(recno, file_.Buffer());
}

bool XbDbfHandler::ReloadRecord(long recno) {
  file_.ReadFromFile(recno);
  eof_ = bof_ = false;
  return order_->Place(recno, file_.Buffer());
}

bool XbDbfHandler::PlaceWritten() {
  long recno = file_.RecNo();
  if (recno <= 0) return false;
  return order_->Place(recno, file_.Buffer());
}

/*
 * Declares the functions LocalBrain::respond chooses between, so that routing and answers can live
 * in separate sources. They all return a BrainReply by value.
 */
#pragma once

#include "domain/brain/brain_reply.h"

#include <QString>

namespace velto {

class VeltoStore;

// The local engine's answers, one per kind of question; each reads the store and writes nothing.
BrainReply stockQueryAnswer(const VeltoStore& store, const QString& text);
BrainReply howTodayAnswer(const VeltoStore& store);
BrainReply topProductsAnswer(const VeltoStore& store);
BrainReply restockAnswer(const VeltoStore& store);
BrainReply slowMovingAnswer(const VeltoStore& store);
BrainReply expiryAnswer(const VeltoStore& store);
// Takes a non-const store, which is why respond needs one too.
BrainReply whatChangedAnswer(VeltoStore& store);
BrainReply salesAnswer(const VeltoStore& store);
BrainReply customersAnswer(VeltoStore& store);
BrainReply appointmentsAnswer(const VeltoStore& store);
// The quantity arrives as the digits matched in the message, still text and not yet converted.
BrainReply quoteProposalAnswer(const VeltoStore& store, const QString& quantityDigits, const QString& sku);
BrainReply orderProposalAnswer(const VeltoStore& store, const QString& quantityDigits, const QString& sku);
BrainReply appointmentProposalAnswer(const VeltoStore& store, const QString& title, const QString& startText);

} // namespace velto

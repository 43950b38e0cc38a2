#pragma once
// Numeric codes the program has always used for field types, cursor types,
// lock types and isolation levels.

namespace corvan::ado {

// Field types.
constexpr int adEmpty = 0;
constexpr int adSmallInt = 2;
constexpr int adInteger = 3;
constexpr int adSingle = 4;
constexpr int adDouble = 5;
constexpr int adCurrency = 6;
constexpr int adBoolean = 11;
constexpr int adBigInt = 20;
constexpr int adBinary = 128;
constexpr int adChar = 129;
constexpr int adWChar = 130;
constexpr int adNumeric = 131;
constexpr int adDBTime = 134;
constexpr int adDBTimeStamp = 135;
constexpr int adVarChar = 200;
constexpr int adLongVarChar = 201;
constexpr int adVarWChar = 202;
constexpr int adLongVarWChar = 203;
constexpr int adVarBinary = 204;
constexpr int adLongVarBinary = 205;

// Size reported for long texts and long binary data.
constexpr int kTamanoLargo = 2147483647;

// Cursor types.
constexpr int adOpenForwardOnly = 0;
constexpr int adOpenKeyset = 1;
constexpr int adOpenDynamic = 2;
constexpr int adOpenStatic = 3;

// Cursor locations: the client holds the whole result (the default); the
// server hands a forward-only read-only one over as it is read.
constexpr int adUseServer = 2;
constexpr int adUseClient = 3;

// Lock types.
constexpr int adLockReadOnly = 1;
constexpr int adLockPessimistic = 2;
constexpr int adLockOptimistic = 3;
constexpr int adLockBatchOptimistic = 4;

// Isolation levels.
constexpr int adXactReadUncommitted = 256;
constexpr int adXactReadCommitted = 4096;
constexpr int adXactRepeatableRead = 65536;
constexpr int adXactSerializable = 1048576;

inline bool EsTipoFecha(int t) { return t == adDBTimeStamp || t == adDBTime; }
inline bool EsTipoTexto(int t) {
    return t == adChar || t == adWChar || t == adVarChar || t == adVarWChar || t == adLongVarChar ||
           t == adLongVarWChar;
}

}  // namespace corvan::ado

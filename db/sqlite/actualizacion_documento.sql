-- Upgrade of a main database made before recorded settlements kept their
-- figures and annulments were put on record. Safe to run on any database:
-- what exists already is left as it is.
-- The figures a settlement was recorded with: its totals block as the
-- operator saw it (each summary amount, the voucher count, the period), one
-- row per recorded settlement, written in the recording's transaction.
CREATE TABLE IF NOT EXISTS V_MV_CORVAN_CIFRAS (
    LIQUIDACION   INTEGER NOT NULL PRIMARY KEY,
    UNEGOCIO      VARCHAR(4) COLLATE NOCASE,
    FECHA_DESDE   DATE,
    FECHA_HASTA   DATE,
    COMPROBANTES  INTEGER NOT NULL,
    NETO          DECIMAL(18,4) NOT NULL,
    IVA           DECIMAL(18,4) NOT NULL,
    TOTAL         DECIMAL(18,4) NOT NULL,
    CTA_CTE       DECIMAL(18,4) NOT NULL,
    PAGO_DEST     DECIMAL(18,4) NOT NULL,
    COBRADO       DECIMAL(18,4) NOT NULL,
    COMISION      DECIMAL(18,4) NOT NULL,
    A_RENDIR      DECIMAL(18,4) NOT NULL
);

-- Annulled settlements: the settlement row and its recorded figures (empty
-- for a settlement recorded before figures were kept), with who annulled it
-- and when. A number annulled more than once has one row per annulment.
CREATE TABLE IF NOT EXISTS V_MV_CORVAN_ANULADAS (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    LIQUIDACION   INTEGER NOT NULL,
    FECHA         DATE,
    USUARIO       VARCHAR(50) COLLATE NOCASE,
    UNEGOCIO      VARCHAR(4)  COLLATE NOCASE,
    FECHA_DESDE   DATE,
    FECHA_HASTA   DATE,
    COMPROBANTES  INTEGER,
    NETO          DECIMAL(18,4),
    IVA           DECIMAL(18,4),
    TOTAL         DECIMAL(18,4),
    CTA_CTE       DECIMAL(18,4),
    PAGO_DEST     DECIMAL(18,4),
    COBRADO       DECIMAL(18,4),
    COMISION      DECIMAL(18,4),
    A_RENDIR      DECIMAL(18,4),
    ANULADA_POR   VARCHAR(50) COLLATE NOCASE,
    ANULADA_EL    DATETIME NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_V_MV_CORVAN_ANULADAS_LIQUIDACION ON V_MV_CORVAN_ANULADAS (LIQUIDACION);

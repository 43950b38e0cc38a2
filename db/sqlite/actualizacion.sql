-- Upgrade of a main database made before the delivering unit's settlement
-- column existed. Runs once, when V_MV_CPTE has no RETGAN_NRO_DEST yet.
ALTER TABLE V_MV_CPTE ADD COLUMN RETGAN_NRO_DEST INTEGER NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS IX_V_MV_CPTE_RETGAN_NRO_DEST ON V_MV_CPTE (RETGAN_NRO_DEST);
-- A ZDST voucher of another unit that the delivering unit settled used to
-- carry that settlement in RETGAN_NRO; it moves to RETGAN_NRO_DEST, so that
-- the issuing unit can now settle its own part.
UPDATE V_MV_CPTE
   SET RETGAN_NRO_DEST = RETGAN_NRO, RETGAN_NRO = 0
 WHERE RETGAN_NRO <> 0
   AND CVTA = 'ZDST'
   AND UNEGOCIO_DESTINO IS NOT NULL
   AND UNEGOCIO <> UNEGOCIO_DESTINO
   AND EXISTS (SELECT 1 FROM V_MV_CORVAN v
                WHERE v.LIQUIDACION = V_MV_CPTE.RETGAN_NRO
                  AND v.UNEGOCIO = V_MV_CPTE.UNEGOCIO_DESTINO);

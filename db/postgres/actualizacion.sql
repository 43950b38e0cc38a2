-- Upgrade of a main database made before the delivering unit's settlement
-- column existed. Runs once, when v_mv_cpte has no retgan_nro_dest yet.
ALTER TABLE v_mv_cpte ADD COLUMN retgan_nro_dest integer NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS ix_v_mv_cpte_retgan_nro_dest ON v_mv_cpte (retgan_nro_dest);
-- A ZDST voucher of another unit that the delivering unit settled used to
-- carry that settlement in retgan_nro; it moves to retgan_nro_dest, so that
-- the issuing unit can now settle its own part.
UPDATE v_mv_cpte c
   SET retgan_nro_dest = c.retgan_nro, retgan_nro = 0
 WHERE c.retgan_nro <> 0
   AND upper(c.cvta) = 'ZDST'
   AND c.unegocio_destino IS NOT NULL
   AND c.unegocio <> c.unegocio_destino
   AND EXISTS (SELECT 1 FROM v_mv_corvan v
                WHERE v.liquidacion = c.retgan_nro
                  AND v.unegocio = c.unegocio_destino);
